/*
 * Tests the viewer that opens an image in an overlay and shows a peek file while a key is held.
 * Fakes take the place of both presenters: they record what they are shown and keep the callback,
 * which a test calls to act as the user closing or releasing. Loads suspend until the test
 * finishes them by index, so a second open, a release or a failure can be put at an exact point of
 * a load. The count of keys asked of the loader tells whether a call was ignored or began a load.
 */
#include "stores/image_viewer.h"

#include "platform/wait_list.h"
#include "service/api_error.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx;

namespace {

const QString kUuid = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
const QString kKey = QStringLiteral("u/user_1/") + kUuid + QStringLiteral(".png");

QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before it is encoded.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Paths come back relative to root and sorted, because QDirIterator promises no order and the
// tests compare whole lists. Hidden files count too, and a root that does not exist gives an empty
// list.
QStringList filesBelow(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found.append(QDir(root).relativeFilePath(it.next()));
    }
    found.sort();
    return found;
}

class FakeOverlay final : public ImageOverlayPresenting {
public:
    struct Shown {
        QSize imageSize;
        QRectF from;
        std::function<void()> onClose;
    };
    void show(const QImage &image, const QRectF &from, std::function<void()> onClose) override
    {
        // onClose is only stored: for the viewer the overlay stays open until a test calls it.
        shown.append({image.size(), from, std::move(onClose)});
    }
    QList<Shown> shown;
};

class FakePeekPanel final : public ImagePeekPresenting {
public:
    void show(const QString &file, std::function<void()> onRelease) override
    {
        shownFiles.append(file);
        // Measured during show, because the file is gone again after the release. -1 means it
        // could not be opened, which an empty file's 0 does not.
        contentAtShow = QFile(file).open(QIODevice::ReadOnly) ? QFile(file).size() : -1;
        this->onRelease = std::move(onRelease);
    }
    void hide() override { ++hides; }

    QStringList shownFiles;
    qint64 contentAtShow = -1;
    std::function<void()> onRelease;
    int hides = 0;
};

// A loader whose loads end when the test says so.
class HeldLoader {
public:
    ImageViewer::Loader loader()
    {
        return [this](QString key) -> QCoro::Task<MediaFile> {
            keys.append(key);
            // The load keeps its index and not a reference, since a later load appends to the list
            // and may move its elements.
            const qsizetype index = m_outcomes.size();
            m_outcomes.append(std::nullopt);
            // wakeAll resumes every waiting load, so each one looks at its own outcome again and
            // goes back to waiting if another was meant.
            while (!m_outcomes.at(index)) {
                co_await m_wake.wait();
            }
            const auto outcome = *m_outcomes.at(index);
            if (!outcome) {
                throw APIError::offline();
            }
            co_return *outcome;
        };
    }
    // Ends the load with that index; none makes it fail.
    void finish(qsizetype index, std::optional<MediaFile> file)
    {
        // Assigning an empty file still sets the outer optional: the load has ended, and it has
        // failed.
        m_outcomes[index] = std::move(file);
        m_wake.wakeAll();
    }

    QStringList keys;

private:
    // Two levels: an empty outer optional is a load still under way, an empty inner one a load
    // that failed.
    QList<std::optional<std::optional<MediaFile>>> m_outcomes;
    WaitList m_wake;
};

class ImageViewerTest : public ::testing::Test {
protected:
    // The order of these members matters: directory is built from root, and viewer from overlay,
    // panel and directory. Only root exists on disk at first; the peek directory below it does
    // not.
    QTemporaryDir root;
    QString directory = root.filePath(QStringLiteral("cache/Vellumix/peek"));
    std::shared_ptr<FakeOverlay> overlay = std::make_shared<FakeOverlay>();
    std::shared_ptr<FakePeekPanel> panel = std::make_shared<FakePeekPanel>();
    ImageViewer viewer{overlay, panel, directory};
    HeldLoader loads;
};

} // namespace

TEST(ImageViewerRules, FitKeepsSmallImagesAndShrinksLargeOnesToWholePoints)
{
    struct Case {
        QSizeF size;
        QRectF rect;
        qreal margin;
        QRectF fitted;
    };
    // The margin comes off both sides. For 2000x1000 in 1000x800 with 48, the room is 904x704, the
    // scale is the smaller of 0.452 and 0.704, and the result is 904x452, centred at x = (1000 -
    // 904) / 2 = 48 and y = (800 - 452) / 2 = 174. A size that already fits is not enlarged.
    const Case cases[] = {
        {{400, 300}, {0, 0, 1000, 800}, 48, {300, 250, 400, 300}},
        {{2000, 1000}, {0, 0, 1000, 800}, 48, {48, 174, 904, 452}},
        {{4000, 3000}, {0, 25, 1440, 875}, 48, {201, 73, 1039, 779}},
        // Halves go away from zero, on either side of it.
        {{3, 3}, {0, 0, 100, 100}, 0, {49, 49, 3, 3}},
        {{3, 3}, {-100, -100, 100, 100}, 0, {-52, -52, 3, 3}},
        {{5, 2}, {0, 0, 2.5, 100}, 0, {0, 50, 3, 1}},
        // Nothing to fit, or no room to fit it in.
        {{0, 300}, {0, 0, 1000, 800}, 48, {}},
        {{400, 0}, {0, 0, 1000, 800}, 48, {}},
        {{-4, 3}, {0, 0, 1000, 800}, 48, {}},
        {{400, 300}, {0, 0, 96, 800}, 48, {}},
        {{400, 300}, {0, 0, 1000, 90}, 48, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ImageViewer::fit(c.size, c.rect, c.margin), c.fitted)
            << c.size.width() << "x" << c.size.height() << " in " << c.rect.width() << "x" << c.rect.height();
    }
}

TEST(ImageViewerRules, PeekFileNames)
{
    // A known MIME type, in any case, decides the extension over the key's own. Otherwise the
    // key's last suffix is kept in lower case, and without one it is png. A key with no last
    // segment is named image.
    const std::tuple<QString, QString, QString> cases[] = {
        {"u/user_1/" + kUuid + ".jpeg", "image/jpeg", kUuid + ".jpg"},
        {"u/user_1/" + kUuid + ".png", "IMAGE/WEBP", kUuid + ".webp"},
        {"u/user_1/" + kUuid + ".shared.pdf", "application/pdf", kUuid + ".shared.pdf"},
        {"u/user_1/" + kUuid + ".mov", "video/quicktime", kUuid + ".mov"},
        {"u/x/photo.HEIC", "application/octet-stream", "photo.heic"},
        {"u/x/noextension", "application/zip", "noextension.png"},
        {"u/x/dot.", "text/plain", "dot.png"},
        {"", "image/png", "image.png"},
        {"/", "image/gif", "image.gif"},
        {"//", "text/plain", "image.png"},
    };
    for (const auto &[key, mime, name] : cases) {
        EXPECT_EQ(ImageViewer::peekFileName(key, mime), name) << key.toStdString() << " " << mime.toStdString();
    }
}

TEST(ImageViewerRules, PeekFileNamesStayInsideTheirDirectory)
{
    const QString directory = QStringLiteral("/cache/Vellumix/peek");
    for (const char *key : {"..", "../..", "../../etc/passwd", "/etc/passwd", ".", ".png", "a/..", "u/x/../.."}) {
        for (const char *mime : {"image/png", "text/plain"}) {
            const QString name = ImageViewer::peekFileName(QString::fromUtf8(key), QString::fromUtf8(mime));
            SCOPED_TRACE((QString::fromUtf8(key) + " -> " + name).toStdString());
            EXPECT_FALSE(name.contains(QLatin1Char('/')));
            // cleanPath resolves dots before the parent is compared. A name of ".." would give
            // /cache/Vellumix, whose parent is /cache, and so fail here even though it has no
            // slash.
            EXPECT_EQ(QFileInfo(QDir::cleanPath(directory + QLatin1Char('/') + name)).path(), directory);
        }
    }
}

TEST_F(ImageViewerTest, OneOverlayAtATime)
{
    const QRectF thumb(100, 120, 64, 48);
    const auto first = vx::test::start(viewer.open(kKey, thumb, loads.loader()));
    EXPECT_TRUE(viewer.overlayBusy());

    // A second open while the first is loading is ignored.
    vx::test::start(viewer.open(kKey, thumb, loads.loader()));
    EXPECT_EQ(loads.keys.size(), 1);

    loads.finish(0, MediaFile{pngOf({640, 480}), "image/png"});
    ASSERT_TRUE(first->done());
    ASSERT_EQ(overlay->shown.size(), 1);
    EXPECT_EQ(overlay->shown[0].imageSize, QSize(640, 480));
    EXPECT_EQ(overlay->shown[0].from, thumb);

    // ...and while it is open.
    vx::test::start(viewer.open(kKey, thumb, loads.loader()));
    EXPECT_EQ(loads.keys.size(), 1);

    // Only this callback ends the busy state once an image is shown; the open itself was done long
    // before.
    overlay->shown[0].onClose();
    EXPECT_FALSE(viewer.overlayBusy());
    vx::test::start(viewer.open(kKey, thumb, loads.loader()));
    EXPECT_EQ(loads.keys.size(), 2);
}

TEST_F(ImageViewerTest, AFailedLoadOrBytesThatAreNoImageEndTheOpenSilently)
{
    // A load that fails, bytes in another format and no bytes at all must end alike.
    const std::optional<MediaFile> outcomes[] = {std::nullopt, MediaFile{"%PDF-1.4 not an image", "application/pdf"},
                                                 MediaFile{{}, "image/png"}};
    qsizetype index = 0;
    for (const auto &outcome : outcomes) {
        const auto open = vx::test::start(viewer.open(kKey, {0, 0, 10, 10}, loads.loader()));
        // The index moves on by one each round, which works only because the viewer is idle again
        // and the next open really starts a load.
        loads.finish(index++, outcome);
        ASSERT_TRUE(open->done());
        EXPECT_FALSE(open->error());
        EXPECT_FALSE(viewer.overlayBusy());
    }
    EXPECT_TRUE(overlay->shown.isEmpty());
}

TEST_F(ImageViewerTest, APeekShowsItsFileWhileTheKeyIsHeld)
{
    const QByteArray bytes = pngOf({32, 32});
    const auto down = vx::test::start(viewer.peek(kKey, true, loads.loader()));
    // Repeats of the key while loading are ignored.
    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    ASSERT_EQ(loads.keys.size(), 1);

    // The bytes are PNG and the key ends in .png, but the type says JPEG: the file name below
    // follows the type.
    loads.finish(0, MediaFile{bytes, "image/jpeg"});

    ASSERT_TRUE(down->done());
    const QString file = directory + QLatin1Char('/') + kUuid + QStringLiteral(".jpg");
    EXPECT_EQ(panel->shownFiles, QStringList{file});
    EXPECT_EQ(panel->contentAtShow, bytes.size());
    // The file is private to its user: neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    EXPECT_EQ(loads.keys.size(), 1);

    // The panel reports the release (Space up or Escape); the page's own key
    // up that follows is harmless.
    panel->onRelease();
    EXPECT_EQ(panel->hides, 1);
    EXPECT_FALSE(QFile::exists(file));
    // The release was already handled through the callback, so this one must not hide the panel a
    // second time.
    vx::test::start(viewer.peek(kKey, false, loads.loader()));
    EXPECT_EQ(panel->hides, 1);

    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    EXPECT_EQ(loads.keys.size(), 2);
}

TEST_F(ImageViewerTest, AKeyReleasedDuringASlowLoadWritesAndShowsNothing)
{
    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    vx::test::start(viewer.peek(kKey, false, loads.loader()));
    // A new peek starts before the first load ends.
    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    vx::test::start(viewer.peek(kKey, false, loads.loader()));
    ASSERT_EQ(loads.keys.size(), 2);

    // The loads end in reverse order, so neither the newest nor the oldest one may take itself for
    // a peek still held.
    loads.finish(1, MediaFile{pngOf({8, 8}), "image/png"});
    loads.finish(0, MediaFile{pngOf({8, 8}), "image/png"});

    EXPECT_TRUE(panel->shownFiles.isEmpty());
    // The panel was never shown, so there is nothing to hide either.
    EXPECT_EQ(panel->hides, 0);
    EXPECT_TRUE(filesBelow(root.path()).isEmpty());
}

TEST_F(ImageViewerTest, TheFirstPeekOfARunClearsFilesLeftBehind)
{
    QDir().mkpath(directory + QStringLiteral("/old"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(directory + QStringLiteral("/old/left.pdf")).open(QIODevice::WriteOnly);
    QFile(directory + QStringLiteral("/crashed.png")).open(QIODevice::WriteOnly);

    // A failed load ends before the sweep.
    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    loads.finish(0, std::nullopt);
    EXPECT_EQ(filesBelow(directory).size(), 2);
    EXPECT_TRUE(panel->shownFiles.isEmpty());

    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    loads.finish(1, MediaFile{pngOf({8, 8}), "image/png"});
    // The sweep reaches into subdirectories too: old/left.pdf is gone along with crashed.png.
    EXPECT_EQ(filesBelow(directory), QStringList{kUuid + ".png"});

    vx::test::start(viewer.peek(kKey, false, loads.loader()));
    QFile(directory + QStringLiteral("/later.png")).open(QIODevice::WriteOnly);
    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    loads.finish(2, MediaFile{pngOf({8, 8}), "image/png"});
    // later.png survives because this viewer has swept once already. The extra parentheses keep
    // the macro from splitting the list at its comma.
    EXPECT_EQ(filesBelow(directory), (QStringList{kUuid + ".png", "later.png"}));
}

TEST_F(ImageViewerTest, APeekDirectoryThatCannotBeMadeEndsThePeek)
{
    QDir().mkpath(root.filePath(QStringLiteral("cache/Vellumix")));
    // A plain file at the directory's own path makes creating that directory fail.
    QFile blocker(directory);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    loads.finish(0, MediaFile{pngOf({8, 8}), "image/png"});
    EXPECT_TRUE(panel->shownFiles.isEmpty());

    // Idle again: the next key down loads afresh.
    vx::test::start(viewer.peek(kKey, true, loads.loader()));
    EXPECT_EQ(loads.keys.size(), 2);
}
