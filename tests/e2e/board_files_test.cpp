// A board's files against the stand-in service: what the board page uploads
// through its native side comes back through the file opener.
#include "service_client.h"

#include "board/board_bridge.h"
#include "board/board_file_opener.h"
#include "board/board_file_panels.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// The application side of a board page as far as files go: uploads go to the
// service with the board flag, as the board tab sends them.
struct UploadingServices final : BoardPageServices {
    // Must be set before the first upload, which uses it directly; the test assigns it before it
    // creates the bridge.
    std::shared_ptr<APIClient> api;
    QStringList alerts;

    BoardSession session() override { return {}; }
    void signedOut() override {}
    bool isMainBoard() override { return false; }
    QCoro::Task<> whenCreated() override { co_return; }
    BoardTheme currentTheme() override { return {}; }
    void openSticky(const QString &) override {}
    void openBoard(const QString &, const std::optional<QString> &) override {}
    void openURL(const QUrl &) override {}
    void projectAt(const QString &, const std::optional<QString> &, const std::optional<QString> &) override {}
    void pickSticky(std::function<void(std::optional<QString>)>) override {}
    void openFile(const QString &, const QString &) override {}
    void viewChanged(BoardView) override {}
    void openProject(const QString &) override {}
    void alert(const QString &message) override { alerts << message; }
    void beep() override {}
    // An APIError, whether thrown by the call or while awaiting it, becomes an empty optional.
    // Other exceptions still reach whoever awaits the upload.
    QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString mime) override
    {
        try {
            auto putting = api->putImage(std::move(bytes), std::move(mime), true);
            co_return co_await std::move(putting);
        } catch (const APIError &) {
            co_return std::nullopt;
        }
    }
};

// The file panel with the choice already made, so that a pick runs to its end without a dialog.
struct PickedFile final : BoardFilePanels {
    QString path;
    QCoro::Task<std::optional<QString>> chooseImage() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseFile() override { co_return path; }
    QCoro::Task<std::optional<QString>> saveLocation(QString, std::optional<QMimeType>) override
    {
        co_return std::nullopt;
    }
};

// Gives each test a service of its own, a client signed in with Ana's token, and a temporary home.
// Members are destroyed in reverse order, so the home goes first and the fixture's hold on the
// client ends before the service does.
class BoardFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start();
        api = clientFor(*service, QString::fromLatin1(kAnaToken));
    }

    // The file opener over `directory`, recording what it hands to the desktop.
    BoardFileOpener opener(const QString &directory)
    {
        return BoardFileOpener(directory, [this](const QString &path) { launched << path; });
    }

    // Opens `key`, run to its end; the messages given to `failed`.
    QStringList open(const BoardFileOpener &files, const QString &key, const QString &name)
    {
        QStringList failures;
        // Finishing the task here keeps two borrowed things alive long enough: the local list the
        // callback writes to, and the opener, which callers pass as a temporary.
        finish(files.openNow(key, name, api, [&failures](const QString &message) { failures << message; }));
        return failures;
    }

    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> api;
    QStringList launched;
    QTemporaryDir home;
};

TEST_F(BoardFiles, APdfPutOnABoardOpensWithTheSameBytes)
{
    // 9 + 4000 + 7 = 4016 bytes, the size the page must be told below.
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(4000, '\x01') + QByteArray("\n%%EOF\n");
    const QString picked = home.filePath(QStringLiteral("Contrato.pdf"));
    {
        // The inner scope closes the file, so its bytes are flushed to disk before the bridge is
        // asked to pick it.
        QFile file(picked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }
    auto services = std::make_shared<UploadingServices>();
    services->api = api;
    auto panels = std::make_shared<PickedFile>();
    panels->path = picked;
    // Declared before the bridge because the send callback holds a reference to it.
    QStringList sent;
    BoardBridge::Parts parts;
    parts.noteId = QStringLiteral("b1");
    parts.services = services;
    parts.panels = panels;
    parts.send = [&sent](const QString &json) { sent << json; };
    parts.clock = Clock::live();
    auto bridge = BoardBridge::create(std::move(parts));
    // Starts the chain under test: the panel answers the path, the services upload the bytes, and
    // the bridge sends the page a message with the resulting key.
    bridge->receive(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("pickFile")}});
    // An alert ends the wait too, so a failed upload shows its message in the next assertion
    // instead of running into the timeout.
    ASSERT_TRUE(waitUntil([&] { return !sent.isEmpty() || !services->alerts.isEmpty(); }));
    ASSERT_TRUE(services->alerts.isEmpty()) << services->alerts.join(' ').toStdString();
    const QJsonObject inserted = QJsonDocument::fromJson(sent.first().toUtf8()).object();
    EXPECT_EQ(inserted.value(QStringLiteral("type")), QStringLiteral("insertFile"));
    EXPECT_EQ(inserted.value(QStringLiteral("name")), QStringLiteral("Contrato.pdf"));
    EXPECT_EQ(inserted.value(QStringLiteral("size")).toInteger(), pdf.size());
    const QString key = inserted.value(QStringLiteral("key")).toString();
    // Fatal, because the rest opens this key, and the name given there has no extension of its
    // own.
    ASSERT_EQ(BoardFileOpener::fileExtension(key), QStringLiteral("pdf")) << key.toStdString();

    // The page opens it under the name it shows.
    const QString root = home.filePath(QStringLiteral("cache/tolvar-files"));
    // Neither "cache" nor the directory under it exists yet, so an empty failure list also shows
    // that the opener makes the missing path.
    EXPECT_TRUE(open(opener(root), key, QStringLiteral("Contrato")).isEmpty());
    ASSERT_EQ(launched.size(), 1);
    const QFileInfo file(launched.first());
    EXPECT_EQ(file.fileName(), QStringLiteral("Contrato.pdf"));
    // An equality, so a read bit for the group or for others would fail it. Qt reports the owner
    // and the current user apart, hence both sets of flags; the mask spans the four sets.
    EXPECT_EQ(file.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser);
    const QFileInfo folder(file.absolutePath());
    // The file sits exactly one level below the root, in a folder whose name must be an upper-case
    // UUID; fromString gives a null UUID for text it can't parse.
    EXPECT_EQ(folder.absolutePath(), root);
    EXPECT_EQ(folder.fileName(), folder.fileName().toUpper());
    EXPECT_FALSE(QUuid::fromString(folder.fileName()).isNull());
    EXPECT_EQ(folder.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QFile written(file.absoluteFilePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), pdf);

    // A second open gets a directory of its own.
    EXPECT_TRUE(open(opener(root), key, QStringLiteral("Contrato")).isEmpty());
    ASSERT_EQ(launched.size(), 2);
    EXPECT_NE(QFileInfo(launched[0]).absolutePath(), QFileInfo(launched[1]).absolutePath());
}

TEST_F(BoardFiles, OfflineGivesTheOfflineSentenceAndWritesNothing)
{
    // The upload needs the service, so the key is fetched before the stop. What follows can then
    // fail only at the download.
    const QString key = awaited(api->putImage(QByteArray("%PDF-1.4"), QStringLiteral("application/pdf"), true));
    service->stop();
    const QString root = home.filePath(QStringLiteral("tolvar-files"));
    EXPECT_EQ(open(opener(root), key, QStringLiteral("a.pdf")), QStringList{APIError::offline().userMessage()});
    EXPECT_TRUE(launched.isEmpty());
    // The root must not even be created: a failed download leaves no empty directory behind.
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST_F(BoardFiles, AnUnwritableCacheCannotOpenTheFile)
{
    const QString key = awaited(api->putImage(QByteArray("%PDF-1.4"), QStringLiteral("application/pdf"), true));
    // A plain file where the cache's directory should be (permissions would
    // not stop a test run as root).
    const QString blocker = home.filePath(QStringLiteral("cache"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The service is still up here, so the download can succeed and the failure comes from writing
    // below a plain file. The message therefore differs from the offline one.
    EXPECT_EQ(open(opener(blocker + QStringLiteral("/tolvar-files")), key, QStringLiteral("a.pdf")),
              QStringList{QStringLiteral("Não deu para abrir o arquivo.")});
    EXPECT_TRUE(launched.isEmpty());
}

} // namespace
// One successful fetch sets the baseline, then each refused case changes something about it: the
// board asked, the board in the path, the digest, the form of the source, or the user.
TEST_F(BoardFiles, ACanvasBoardsAssetsAreServedByTheirDigestOnlyThroughThatBoard)
{
    const QString host = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString board = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    awaited(api->createNote(newNote(host, QStringLiteral("Com quadro"))));
    awaited(api->createCanvas(host, board));
    // The same pair is sent twice: a repeated creation must leave the board usable, since the
    // fetch below goes through it. The other board lies in the same note, so Ana's refusals there
    // aren't about access to the note.
    awaited(api->createCanvas(host, board));
    awaited(api->createCanvas(host, other));
    // The length of 16 counts 8 signature bytes, 7 for "-canvas" and the literal's closing zero.
    // The digest is taken over the same array, so it covers that byte too.
    const QByteArray png("\x89PNG\r\n\x1a\n-canvas", 16);
    // The upload names no board; the board comes in only when the asset is fetched by path.
    awaited(api->putImage(png, QStringLiteral("image/png"), true));
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex());
    // Builds u/(Ana's id)/board/(board)/assets/(64 hex digits). The owner stays Ana even when
    // Bruno asks, so his case differs from the good fetch by the client alone.
    const auto asset = [](const QString &under, const QString &hash) {
        return QStringLiteral("u/%1/board/%2/assets/%3").arg(QLatin1String(kAnaId), under, hash);
    };

    const Download fetched = awaited(api->boardAsset(board, asset(board, digest)));
    EXPECT_EQ(fetched.bytes, png);
    EXPECT_EQ(fetched.contentType, QStringLiteral("image/png"));

    const auto bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
    struct Case {
        const char *name;
        std::shared_ptr<APIClient> client;
        QString board;
        QString src;
    };
    // The unknown digest has the 64 characters of a real SHA-256 in hex, so its length can't be
    // the reason for the refusal.
    const std::vector<Case> refused{
        {"an asset named under another board", api, board, asset(other, digest)},
        {"through another board", api, other, asset(board, digest)},
        {"an unknown digest", api, board, asset(board, QString(64, QLatin1Char('0')))},
        {"a capture", api, board, QStringLiteral("cap:") + digest},
        {"a board the user does not see", bruno, board, asset(board, digest)},
        {"a sticky, not a board", api, host, asset(host, digest)},
    };
    for (const Case &c : refused) {
        // The same 404 is expected in each case, so the status doesn't tell a hidden board from
        // one that doesn't exist.
        EXPECT_EQ(failureOf(c.client->boardAsset(c.board, c.src)).status(), 404) << c.name;
    }
    EXPECT_EQ(failureOf(bruno->createCanvas(host, QUuid::createUuid().toString(QUuid::WithoutBraces))).status(), 404)
        << "only who sees the note makes a board in it";
}

} // namespace vx::e2e
