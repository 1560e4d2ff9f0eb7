/*
 * Exercises the native side of a board page: messages go in through receive(), JSON comes out
 * through the send callback, and requests reach the application, the file panels and the ticket
 * keeper. Board joins a real BoardBridge and a real EditorTicket to recording fakes on one manual
 * clock, so a test speaks as the page, moves time by hand and reads what was recorded. Before
 * "ready", focus and theme are held back and a flush returns at once; "ready" is answered with
 * "init", after which they go out directly. Static helpers for upload kinds, data URLs, build
 * numbers and themes are tested without a bridge.
 */
#include "board/board_bridge.h"
#include "board/board_file_panels.h"
#include "editor/editor_ticket.h"
#include "platform/compositing.h"
#include "style/app_appearance.h"

#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

// How long a ticket fetch takes on the manual clock; a test must advance by this much before the
// keeper holds one.
constexpr Millis kTicketFetch = 100ms;

// The application as a board page's native side sees it, recording every call.
struct FakeServices final : BoardPageServices {
    std::shared_ptr<test::ManualClock> clock;
    // Zero lets whenCreated() finish without suspending, so "ready" is answered within the same
    // call; otherwise the test has to advance the clock.
    Millis creationWait{0};
    BoardSession signedIn{QStringLiteral("tok"),
                          BoardUser{QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("#1F5FBF")},
                          AppLanguage::en};
    bool main = false;
    BoardTheme theme{QStringLiteral("light"), false};
    // No value stands for an upload that failed.
    std::optional<QString> uploadKey = QStringLiteral("u/u-ana/k.png");

    int signedOutCalls = 0;
    int beeps = 0;
    QStringList alerts;
    // One line for each request, in order, with "-" for an optional that has no value.
    QStringList calls;
    QList<std::pair<QByteArray, QString>> uploads;
    // Kept rather than answered, so a test chooses when to reply, even after the bridge is gone.
    std::function<void(std::optional<QString>)> pickReply;

    BoardSession session() override { return signedIn; }
    void signedOut() override { ++signedOutCalls; }
    bool isMainBoard() override { return main; }
    QCoro::Task<> whenCreated() override
    {
        if (creationWait > 0ms) {
            co_await clock->sleep(creationWait);
        }
    }
    BoardTheme currentTheme() override { return theme; }
    void openSticky(const QString &id) override { calls << QStringLiteral("openSticky ") + id; }
    void openBoard(const QString &id, const std::optional<QString> &node) override
    {
        calls << QStringLiteral("openBoard %1 %2").arg(id, node.value_or(QStringLiteral("-")));
    }
    void openURL(const QUrl &url) override { calls << QStringLiteral("openURL ") + url.toString(); }
    void projectAt(const QString &request, const std::optional<QString> &folder,
                   const std::optional<QString> &name) override
    {
        calls << QStringLiteral("projectAt %1 %2 %3")
                     .arg(request, folder.value_or(QStringLiteral("-")), name.value_or(QStringLiteral("-")));
    }
    void pickSticky(std::function<void(std::optional<QString>)> reply) override { pickReply = std::move(reply); }
    void openFile(const QString &key, const QString &name) override
    {
        calls << QStringLiteral("openFile %1 %2").arg(key, name);
    }
    void viewChanged(BoardView view) override { calls << QStringLiteral("viewChanged ") + rawValue(view); }
    void openProject(const QString &folder) override { calls << QStringLiteral("openProject ") + folder; }
    void alert(const QString &message) override { alerts << message; }
    void beep() override { ++beeps; }
    QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString mime) override
    {
        // Recorded before the answer, so a failing upload is still seen to have been tried.
        uploads.append({bytes, mime});
        co_return uploadKey;
    }
};

// Panels that answer at once with what the test chose.
struct FakePanels final : BoardFilePanels {
    // For all three, no value means the user cancelled the panel.
    std::optional<QString> image;
    std::optional<QString> file;
    std::optional<QString> save;
    // Also shows whether the save panel was opened at all, which is how a refusal before it is
    // told from a cancel.
    QList<std::pair<QString, std::optional<QMimeType>>> saveAsked;

    QCoro::Task<std::optional<QString>> chooseImage() override { co_return image; }
    QCoro::Task<std::optional<QString>> chooseFile() override { co_return file; }
    QCoro::Task<std::optional<QString>> saveLocation(QString name, std::optional<QMimeType> type) override
    {
        saveAsked.append({name, type});
        co_return save;
    }
};

// One board page's native side on virtual time, with its ticket keeper.
struct Board {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    std::shared_ptr<FakePanels> panels = std::make_shared<FakePanels>();
    // Counts fetches started, not finished: it goes up before the wait.
    int fetches = 0;
    // Tickets the keeper hands over by itself. They are not wired to the bridge, so a late one
    // shows up here and not in `sent`.
    QStringList delivered;
    std::shared_ptr<EditorTicket> ticket;
    // The raw JSON of each message to the page, in order.
    QStringList sent;
    std::shared_ptr<BoardBridge> bridge;

    // The callbacks given to the ticket and the bridge capture this object, so a Board has to stay
    // where it was built.
    Board()
    {
        services->clock = clock;
        ticket = std::make_shared<EditorTicket>(
            clock,
            [this]() -> QCoro::Task<WSTicket> {
                // Taken before the wait, so each fetch keeps its own number: the first yields
                // "t1", the second "t2".
                const int n = ++fetches;
                co_await clock->sleep(kTicketFetch);
                co_return WSTicket{QStringLiteral("t%1").arg(n), QStringLiteral("wss://s/boards/b1")};
            },
            [](const APIError &) { return true; }, [this](const QString &t) { delivered << t; });
        BoardBridge::Parts parts;
        parts.noteId = QStringLiteral("b1");
        parts.services = services;
        parts.apiBase = QUrl(QStringLiteral("https://api.vellumix.test/"));
        parts.build = 7;
        parts.ticket = ticket;
        parts.panels = panels;
        parts.send = [this](const QString &json) { sent << json; };
        parts.clock = clock;
        bridge = BoardBridge::create(std::move(parts));
    }

    // Speaks as the page: adds the version and type to the message's own keys and delivers it as a
    // parsed object.
    void say(const QString &type, QJsonObject keys = {})
    {
        keys.insert(QStringLiteral("v"), 1);
        keys.insert(QStringLiteral("type"), type);
        bridge->receive(keys);
    }

    // The type of each message sent, which lets a test check order and count without the contents.
    QStringList types() const
    {
        QStringList list;
        for (const QString &json : sent) {
            list << QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("type")).toString();
        }
        return list;
    }
    QJsonObject message(qsizetype i) const { return QJsonDocument::fromJson(sent.at(i).toUtf8()).object(); }
};

TEST(BoardBridge, ReadyWaitsForTheBoardToExistThenInitialises)
{
    Board board;
    board.services->creationWait = 1s;
    board.services->main = true;
    board.say(QStringLiteral("ready"));
    // One millisecond short of the second, then the last one: "init" goes out exactly when the
    // wait ends, not before.
    board.clock->advance(999ms);
    EXPECT_TRUE(board.sent.isEmpty());
    EXPECT_FALSE(board.bridge->isReady());

    board.clock->advance(1ms);
    ASSERT_EQ(board.types(), QStringList{QStringLiteral("init")});
    EXPECT_TRUE(board.bridge->isReady());
    // The whole text can be compared because QJsonObject keeps its keys sorted.
    EXPECT_EQ(board.sent.first(),
              QStringLiteral(R"({"apiBase":"https://api.vellumix.test/","build":7,"locale":"en","main":true,)"
                             R"("noteId":"b1","theme":{"chrome":"light","glass":false},"type":"init",)"
                             R"("user":{"color":"#1F5FBF","id":"u-ana","name":"Ana"},"v":1})"));
    // The page never reads the session's token: it is not handed to it.
    EXPECT_FALSE(board.sent.first().contains(QStringLiteral("tok")));
}

TEST(BoardBridge, ReadyWhileSignedOutSendsNothing)
{
    // A missing token and an empty one both count as signed out.
    for (const std::optional<QString> &token : {std::optional<QString>(), std::optional<QString>(QString())}) {
        Board board;
        board.services->signedIn.token = token;
        // A focus is left waiting to show that it is not sent on this path either.
        board.bridge->focus(QStringLiteral("n1"));
        board.say(QStringLiteral("ready"));
        board.clock->advance(1s);
        EXPECT_EQ(board.services->signedOutCalls, 1);
        EXPECT_TRUE(board.sent.isEmpty());
        EXPECT_FALSE(board.bridge->isReady());
        // No ticket is fetched for a session that cannot use it.
        EXPECT_EQ(board.fetches, 0);
    }
}

TEST(BoardBridge, TheLastFocusAskedBeforeReadyFollowsInit)
{
    Board board;
    board.bridge->focus(QStringLiteral("n1"));
    // There is room for one waiting focus: this one replaces n1, which is never sent.
    board.bridge->focus(QStringLiteral("n2"));
    EXPECT_TRUE(board.sent.isEmpty());
    board.say(QStringLiteral("ready"));
    ASSERT_EQ(board.types(), (QStringList{QStringLiteral("init"), QStringLiteral("focusNode")}));
    EXPECT_EQ(board.message(1).value(QStringLiteral("nodeId")).toString(), QStringLiteral("n2"));
    // Cleared once sent, so another "ready" would not repeat it.
    EXPECT_EQ(board.bridge->pendingFocus(), std::nullopt);

    // Once ready, a focus goes out at once.
    board.bridge->focus(QStringLiteral("n3"));
    EXPECT_EQ(board.types().last(), QStringLiteral("focusNode"));
}

TEST(BoardBridge, AThemeAppliedBeforeReadyIsFoldedIntoInit)
{
    Board board;
    // Differs from the fake application's own theme (light, no glass), so finding it in "init"
    // shows that the applied theme wins.
    const BoardTheme glass{QStringLiteral("dark"), true};
    board.bridge->apply(glass);
    EXPECT_TRUE(board.sent.isEmpty());
    board.say(QStringLiteral("ready"));
    ASSERT_EQ(board.types(), QStringList{QStringLiteral("init")});
    EXPECT_EQ(board.message(0).value(QStringLiteral("theme")).toObject(), glass.toJson());

    // An equal theme sends nothing; a new one goes out now.
    board.bridge->apply(glass);
    // Still just "init": the theme it carried counts as sent, and the same one is not repeated.
    EXPECT_EQ(board.sent.size(), 1);
    board.bridge->apply(BoardTheme{QStringLiteral("light"), true});
    ASSERT_EQ(board.types().last(), QStringLiteral("theme"));
    EXPECT_EQ(board.message(1).value(QStringLiteral("theme")).toObject().value(QStringLiteral("chrome")),
              QStringLiteral("light"));
}

TEST(BoardBridge, AFreshTicketGoesIntoInitAndOnlyOnce)
{
    Board board;
    // Asked for ahead of the page, so the keeper already holds t1 when "ready" arrives.
    board.ticket->request();
    board.clock->advance(kTicketFetch);
    ASSERT_TRUE(board.ticket->holdsTicket());

    // The first "ready" takes the ticket out of the keeper, so the second finds none to put in its
    // "init".
    board.say(QStringLiteral("ready"));
    board.say(QStringLiteral("ready"));
    ASSERT_EQ(board.types(), (QStringList{QStringLiteral("init"), QStringLiteral("init")}));
    EXPECT_EQ(board.message(0).value(QStringLiteral("ticket")).toObject(),
              (QJsonObject{{QStringLiteral("ticket"), QStringLiteral("t1")},
                           {QStringLiteral("wsUrl"), QStringLiteral("wss://s/boards/b1")}}));
    // The second "init" (a reloaded page) has none, and the fetch it set off
    // is abandoned: no ticket arrives later.
    EXPECT_FALSE(board.message(1).contains(QStringLiteral("ticket")));
    EXPECT_EQ(board.fetches, 2);
    // Far more than the 100 ms a fetch takes, so one that was still alive would have delivered by
    // now.
    board.clock->advance(10s);
    EXPECT_TRUE(board.delivered.isEmpty());
    EXPECT_FALSE(board.ticket->holdsTicket());
    EXPECT_FALSE(board.ticket->isFetching());
    EXPECT_EQ(board.sent.size(), 2);
}

TEST(BoardBridge, AStaleTicketIsNotSent)
{
    Board board;
    board.ticket->request();
    // The step covers the fetch and then the whole freshness span, so the keeper's ticket is too
    // old when "ready" comes and "init" goes out without one.
    board.clock->advance(kTicketFetch + EditorTicket::kFreshFor);
    board.say(QStringLiteral("ready"));
    EXPECT_FALSE(board.message(0).contains(QStringLiteral("ticket")));
}

TEST(BoardBridge, HandsEachRequestToTheApplication)
{
    Board board;
    // The page has not said "ready" in this test: requests to the application are served
    // regardless.
    board.say(QStringLiteral("openSticky"), {{QStringLiteral("noteId"), QStringLiteral("n1")}});
    // An empty nodeId is passed on as no node at all, which the fake logs as "-".
    board.say(QStringLiteral("openBoard"), {{QStringLiteral("noteId"), QStringLiteral("b2")}, {QStringLiteral("nodeId"), QString()}});
    board.say(QStringLiteral("openURL"), {{QStringLiteral("url"), QStringLiteral("https://example.com/x")}});
    // Plain http is dropped without a call or an answer: eight messages go in here and seven calls
    // come out.
    board.say(QStringLiteral("openURL"), {{QStringLiteral("url"), QStringLiteral("http://example.com/x")}});
    board.say(QStringLiteral("projectAtResult"),
              {{QStringLiteral("requestId"), QStringLiteral("drop-2")}, {QStringLiteral("folderId"), QStringLiteral("f")}});
    board.say(QStringLiteral("viewChanged"), {{QStringLiteral("view"), QStringLiteral("graph")}});
    board.say(QStringLiteral("openProject"), {{QStringLiteral("folderId"), QStringLiteral("f")}});
    board.say(QStringLiteral("openFile"),
              {{QStringLiteral("key"), QStringLiteral("u/a/3F2504E0-4F89-11D3-9A0C-0305E82C3301.mp4")},
               {QStringLiteral("name"), QStringLiteral("v")}});
    EXPECT_EQ(board.services->calls,
              (QStringList{QStringLiteral("openSticky n1"), QStringLiteral("openBoard b2 -"),
                           QStringLiteral("openURL https://example.com/x"), QStringLiteral("projectAt drop-2 f -"),
                           QStringLiteral("viewChanged graph"), QStringLiteral("openProject f"),
                           QStringLiteral("openFile u/a/3F2504E0-4F89-11D3-9A0C-0305E82C3301.mp4 v")}));
    EXPECT_TRUE(board.sent.isEmpty());
}

TEST(BoardBridge, APickedStickyIsAnsweredWhileTheBridgeLives)
{
    Board board;
    board.say(QStringLiteral("pickSticky"), {{QStringLiteral("requestId"), QStringLiteral("p1")}});
    ASSERT_TRUE(board.services->pickReply);
    // Answered even though the page never said "ready".
    board.services->pickReply(std::nullopt);
    ASSERT_EQ(board.sent.size(), 1);
    // A cancelled pick is still answered, with an explicit null, so the page can close the request
    // by its id.
    EXPECT_EQ(board.sent.first(), QStringLiteral(R"({"noteId":null,"requestId":"p1","type":"stickyPicked","v":1})"));

    board.say(QStringLiteral("pickSticky"), {{QStringLiteral("requestId"), QStringLiteral("p2")}});
    // Copied out so it can be called once the bridge is destroyed. The reply must not keep the
    // bridge alive: if it did, a second message would be sent below.
    auto reply = board.services->pickReply;
    board.bridge.reset();
    reply(QStringLiteral("n1"));
    EXPECT_EQ(board.sent.size(), 1);
}

TEST(BoardBridge, FlushReturnsAtOnceForAPageThatIsNotReady)
{
    Board board;
    // A page that is not ready could not answer, so the flush neither asks nor waits: it is done
    // without the clock moving.
    const auto flush = test::start(board.bridge->flushRender(3s));
    EXPECT_TRUE(flush->done());
    EXPECT_TRUE(board.sent.isEmpty());
}

TEST(BoardBridge, OverlappingFlushesResumeOnceOnTheAnswer)
{
    Board board;
    board.say(QStringLiteral("ready"));
    const auto first = test::start(board.bridge->flushRender(3s));
    board.clock->advance(1s);
    // Each flush sends its own message, hence the count of two, but a single answer releases both.
    const auto second = test::start(board.bridge->flushRender(3s));
    EXPECT_FALSE(first->done());
    EXPECT_FALSE(second->done());
    EXPECT_EQ(board.types().count(QStringLiteral("flushRender")), 2);

    board.say(QStringLiteral("renderFlushed"));
    EXPECT_TRUE(first->done());
    EXPECT_TRUE(second->done());
    EXPECT_EQ(board.bridge->flushWaiterCount(), 0u);
    // The time-outs find nobody waiting.
    board.clock->advance(5s);
    // The timers set for 3 s and 4 s have both fired by now, at 6 s, and nothing is left on the
    // clock.
    EXPECT_EQ(board.clock->pendingCount(), 0u);
}

TEST(BoardBridge, TheEarlierTimeOutResumesEveryFlush)
{
    Board board;
    board.say(QStringLiteral("ready"));
    const auto first = test::start(board.bridge->flushRender(3s));
    board.clock->advance(1s);
    // Started at 1 s with 5 s to wait, so its own time-out would come at 6 s; the first one's
    // comes at 3 s.
    const auto second = test::start(board.bridge->flushRender(5s));
    // Brings the clock to 2.999 s, just short of the first time-out.
    board.clock->advance(1999ms);
    EXPECT_FALSE(first->done());
    board.clock->advance(1ms);
    EXPECT_TRUE(first->done());
    // Released three seconds before its own limit: a time-out, like an answer, empties the whole
    // list of waiters.
    EXPECT_TRUE(second->done());
    // A late answer changes nothing.
    board.say(QStringLiteral("renderFlushed"));
    // Runs to 8 s, past the second timer at 6 s, which must find nobody to resume.
    board.clock->advance(5s);
    EXPECT_EQ(board.bridge->flushWaiterCount(), 0u);
}

TEST(BoardBridge, AFlushTimerAfterTheBridgeIsGoneDoesNothing)
{
    Board board;
    board.say(QStringLiteral("ready"));
    const auto flush = test::start(board.bridge->flushRender(3s));
    // The answer ends the flush, but its 3 s timer stays on the clock.
    board.say(QStringLiteral("renderFlushed"));
    ASSERT_TRUE(flush->done());
    std::weak_ptr<BoardBridge> weak = board.bridge;
    board.bridge.reset();
    // The timer still pending must not own the bridge, or it would outlive its page until the
    // time-out.
    EXPECT_TRUE(weak.expired());
    // Fires that timer with the bridge gone; it has to notice and leave the clock empty.
    board.clock->advance(3s);
    EXPECT_EQ(board.clock->pendingCount(), 0u);
}

TEST(BoardBridge, TellsWhatAPickedFileBecomes)
{
    using Kind = BoardBridge::UploadKind;
    // Extensions match in either case, and each family has a limit of its own that is inclusive: a
    // PNG of exactly kImageLimit bytes passes and one byte more is refused. An extension not on
    // the list, or none, is refused at any size.
    const struct {
        const char *extension;
        qint64 size;
        std::optional<Kind> kind;
    } cases[] = {
        {"PNG", BoardBridge::kImageLimit, Kind{Kind::image, QStringLiteral("image/png")}},
        {"PNG", BoardBridge::kImageLimit + 1, std::nullopt},
        {"jpeg", 1, Kind{Kind::image, QStringLiteral("image/jpeg")}},
        {"heic", 1, Kind{Kind::image, QStringLiteral("image/heic")}},
        {"mov", BoardBridge::kMovieLimit, Kind{Kind::file, QStringLiteral("video/quicktime")}},
        {"mp4", BoardBridge::kMovieLimit + 1, std::nullopt},
        {"pdf", BoardBridge::kPdfLimit, Kind{Kind::file, QStringLiteral("application/pdf")}},
        {"pdf", BoardBridge::kPdfLimit + 1, std::nullopt},
        {"avi", 1, std::nullopt},
        {"", 1, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BoardBridge::uploadKind(QString::fromLatin1(c.extension), c.size), c.kind)
            << c.extension << " " << c.size;
    }
}

TEST(BoardBridge, ReadsOnlyBase64DataURLs)
{
    using DataURL = BoardBridge::DataURL;
    // Far above the few bytes used here, so each refusal in the table is about form and not size.
    const qint64 limit = 1000;
    // "AAEC" is four characters for the bytes 0, 1 and 2; the length is given because the first is
    // a NUL. An empty type becomes application/octet-stream, and parameters before ";base64" stay
    // in the type. Refused are a missing ";base64", white space in the data, a length that is not
    // a multiple of four, the URL-safe letters "-" and "_", a missing comma and a missing "data:".
    const std::pair<QString, std::optional<DataURL>> cases[] = {
        {QStringLiteral("data:image/png;base64,AAEC"), DataURL{QStringLiteral("image/png"), QByteArray("\x00\x01\x02", 3)}},
        {QStringLiteral("data:;base64,AAEC"), DataURL{QStringLiteral("application/octet-stream"), QByteArray("\x00\x01\x02", 3)}},
        {QStringLiteral("data:text/plain;charset=utf-8;base64,b2k="),
         DataURL{QStringLiteral("text/plain;charset=utf-8"), QByteArray("oi")}},
        {QStringLiteral("data:image/png,AAEC"), std::nullopt},
        {QStringLiteral("data:image/png;base64,AA\nEC"), std::nullopt},
        {QStringLiteral("data:image/png;base64,AA EC"), std::nullopt},
        {QStringLiteral("data:image/png;base64,AAE"), std::nullopt},
        {QStringLiteral("data:image/png;base64,AA-_"), std::nullopt},
        {QStringLiteral("data:image/png;base64"), std::nullopt},
        {QStringLiteral("image/png;base64,AAEC"), std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(BoardBridge::decodeDataURL(text, limit), expected) << text.toStdString();
    }
    // Decoded bytes over the limit.
    EXPECT_EQ(BoardBridge::decodeDataURL(QStringLiteral("data:;base64,AAEC"), 2), std::nullopt);
}

TEST(BoardBridge, RefusesADataURLTooLongForTheExportLimitBeforeReadingIt)
{
    // The length limit is the base64 size of the byte limit plus 256 characters for the header.
    // The text below uses all of them: 5 for "data:", 243 for the type and 8 for ";base64,", which
    // leaves 69,905,068 for the data.
    const qint64 limit = BoardBridge::kExportLimit;
    ASSERT_EQ(BoardBridge::dataURLLengthLimit(limit), 69'905'324);
    // Exactly the limit's bytes, with a header that fills the room left. One
    // text, edited in place: copies of it would cost more than the test.
    QString text;
    // Room for the longest form the text takes, one character over the limit, so the edits below
    // never move it to a new buffer.
    text.reserve(69'905'326);
    text += QStringLiteral("data:") + QString(243, QLatin1Char('a')) + QStringLiteral(";base64,");
    text += QLatin1String(QByteArray(limit, '\x7f').toBase64());
    ASSERT_EQ(text.size(), 69'905'324);
    const auto decoded = BoardBridge::decodeDataURL(text, limit);
    // A text exactly at the limit is accepted.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes.size(), limit);
    // One character more in the type: still well formed, refused by length.
    text.insert(5, QLatin1Char('b'));
    EXPECT_EQ(BoardBridge::decodeDataURL(text, limit), std::nullopt);
    // Counted in UTF-8: one two-byte letter in the type is one byte too many.
    text.remove(5, 2);
    text.insert(5, QChar(0xE9));
    // Two characters went and one came, so the count is back at the limit in UTF-16 units, while
    // in UTF-8 it is one more. A check on size() alone would let this text through.
    ASSERT_EQ(text.size(), 69'905'324);
    EXPECT_EQ(BoardBridge::decodeDataURL(text, limit), std::nullopt);
}

TEST(BoardBridge, ReadsTheBuildNumber)
{
    // The whole text has to be one integer, with an optional sign. Anything else reads as 0 and
    // not as an error: empty text, a dotted version, a leading space or a number too large for 64
    // bits.
    const std::pair<const char *, qint64> cases[] = {
        {"412", 412}, {"+3", 3}, {"-2", -2}, {"", 0}, {"1.2", 0}, {" 5", 0}, {"99999999999999999999", 0},
    };
    for (const auto &[text, number] : cases) {
        EXPECT_EQ(BoardBridge::buildNumber(QString::fromLatin1(text)), number) << text;
    }
}

// Picked files in a directory of their own.
struct Files {
    QTemporaryDir dir;

    // Gives the path of a new file with at most 16 bytes of real content. It lasts as long as this
    // object, since the folder is removed with it.
    QString make(const QString &name, qint64 size, char fill = 'x')
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(std::min<qint64>(size, 16), fill));
        // The rest is a hole: sizes at the limits cost no disk.
        file.resize(size);
        return path;
    }
};

TEST(BoardBridge, APickedImageIsUploadedAndInserted)
{
    Board board;
    Files files;
    // The upper-case extension and the size exactly at the limit must both be accepted.
    board.panels->image = files.make(QStringLiteral("foto.PNG"), BoardBridge::kImageLimit);
    board.say(QStringLiteral("pickImage"));
    ASSERT_EQ(board.services->uploads.size(), 1);
    EXPECT_EQ(board.services->uploads.first().first.size(), BoardBridge::kImageLimit);
    EXPECT_EQ(board.services->uploads.first().second, QStringLiteral("image/png"));
    // The insert goes out although the page never said "ready", so it is the only message.
    ASSERT_EQ(board.sent.size(), 1);
    // The page gets the upload's key twice: bare as src, and behind the editor's own scheme as the
    // address to load.
    EXPECT_EQ(board.sent.first(), QStringLiteral(R"({"src":"u/u-ana/k.png","type":"insertImage",)"
                                                 R"("url":"vellumix-editor://img/u/u-ana/k.png","v":1})"));

    // Types by extension: the board's own, else the desktop's.
    const std::pair<const char *, const char *> types[] = {
        {"retrato.heic", "image/heic"}, {"mapa.bmp", "image/bmp"}, {"sem-tipo", "application/octet-stream"}};
    for (const auto &[name, mime] : types) {
        // The content is the same four letters each time, so the type can come only from the name.
        board.panels->image = files.make(QString::fromLatin1(name), 4);
        board.say(QStringLiteral("pickImage"));
        EXPECT_EQ(board.services->uploads.last().second, QLatin1String(mime)) << name;
    }
}

TEST(BoardBridge, AnOversizedImageIsRefusedBeforeItIsRead)
{
    Board board;
    Files files;
    board.panels->image = files.make(QStringLiteral("huge.png"), BoardBridge::kImageLimit + 1);
    board.say(QStringLiteral("pickImage"));
    // Too large is worth an explanation, so it alerts and does not beep; the failures in the next
    // test beep instead.
    EXPECT_EQ(board.services->alerts, QStringList{BoardBridge::refusedFileMessage()});
    EXPECT_TRUE(board.services->uploads.isEmpty());
    EXPECT_EQ(board.services->beeps, 0);
    EXPECT_TRUE(board.sent.isEmpty());
}

TEST(BoardBridge, ImageFailuresBeep)
{
    Board board;
    Files files;
    // Unreadable: gone by the time it is read.
    board.panels->image = files.dir.filePath(QStringLiteral("gone.png"));
    board.say(QStringLiteral("pickImage"));
    EXPECT_EQ(board.services->beeps, 1);

    test::LogCapture log;
    // Small and readable, so the failure that follows comes from the upload and not from the file.
    board.panels->image = files.make(QStringLiteral("a.gif"), 20);
    board.services->uploadKey = std::nullopt;
    board.say(QStringLiteral("pickImage"));
    EXPECT_EQ(board.services->beeps, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("board image upload failed")));

    // A cancelled panel: nothing at all.
    board.panels->image = std::nullopt;
    board.say(QStringLiteral("pickImage"));
    // Still two from the failures above: cancelling is not a failure.
    EXPECT_EQ(board.services->beeps, 2);
    EXPECT_TRUE(board.services->alerts.isEmpty());
    EXPECT_TRUE(board.sent.isEmpty());
}

TEST(BoardBridge, APickedFileIsCheckedUploadedAndAnswered)
{
    Board board;
    Files files;
    // The key comes from the service and goes to the page unchanged, while the name and size in
    // the message are those of the picked file.
    board.services->uploadKey = QStringLiteral("u/u-ana/3F2504E0-4F89-11D3-9A0C-0305E82C3301.pdf");
    board.panels->file = files.make(QStringLiteral("Contrato.pdf"), 2048);
    board.say(QStringLiteral("pickFile"));
    ASSERT_EQ(board.services->uploads.size(), 1);
    EXPECT_EQ(board.services->uploads.first().second, QStringLiteral("application/pdf"));
    EXPECT_EQ(board.sent.last(), QStringLiteral(R"({"key":"u/u-ana/3F2504E0-4F89-11D3-9A0C-0305E82C3301.pdf",)"
                                                R"("mime":"application/pdf","name":"Contrato.pdf","size":2048,)"
                                                R"("type":"insertFile","v":1})"));

    // The same request with an image: the file's kind, not the page's message, decides between
    // "insertFile" and "insertImage".
    board.services->uploadKey = QStringLiteral("u/u-ana/k.jpg");
    board.panels->file = files.make(QStringLiteral("foto.jpg"), 10);
    board.say(QStringLiteral("pickFile"));
    EXPECT_EQ(board.services->uploads.last().second, QStringLiteral("image/jpeg"));
    EXPECT_EQ(board.types().last(), QStringLiteral("insertImage"));
    EXPECT_TRUE(board.services->alerts.isEmpty());
}

TEST(BoardBridge, FileFailuresAlert)
{
    Board board;
    Files files;
    // Refused for its type, and the PDF after it for its size. Both stop before an upload and give
    // the same message.
    board.panels->file = files.make(QStringLiteral("filme.avi"), 10);
    board.say(QStringLiteral("pickFile"));
    board.panels->file = files.make(QStringLiteral("grande.pdf"), BoardBridge::kPdfLimit + 1);
    board.say(QStringLiteral("pickFile"));
    EXPECT_TRUE(board.services->uploads.isEmpty());

    test::LogCapture log;
    // An accepted type, so this one gets as far as the upload and fails there, with a message of
    // its own.
    board.panels->file = files.make(QStringLiteral("v.mp4"), 10);
    board.services->uploadKey = std::nullopt;
    board.say(QStringLiteral("pickFile"));
    EXPECT_TRUE(log.contains(QStringLiteral("board file upload failed")));
    // In the order of the picks: two refusals, then the failed upload.
    EXPECT_EQ(board.services->alerts,
              (QStringList{BoardBridge::refusedFileMessage(), BoardBridge::refusedFileMessage(),
                           BoardBridge::uploadFailedMessage()}));
    EXPECT_TRUE(board.sent.isEmpty());
}

TEST(BoardBridge, AnExportIsSavedWhereTheUserChooses)
{
    Board board;
    Files files;
    const QString target = files.dir.filePath(QStringLiteral("saida.png"));
    board.panels->save = target;
    // A name with "..", slashes and a colon reaches the panel exactly as the page gave it. The
    // bridge writes to the path the panel answers, so the name alone does not decide where the
    // file lands.
    const QString name = QStringLiteral("../Meu board: versão/final.png");
    board.say(QStringLiteral("exportFile"),
              {{QStringLiteral("name"), name}, {QStringLiteral("dataUrl"), QStringLiteral("data:image/png;base64,b2k=")}});
    ASSERT_EQ(board.panels->saveAsked.size(), 1);
    EXPECT_EQ(board.panels->saveAsked.first().first, name);
    // The type offered to the panel comes from the data URL, not from the name's extension.
    ASSERT_TRUE(board.panels->saveAsked.first().second);
    EXPECT_EQ(board.panels->saveAsked.first().second->name(), QStringLiteral("image/png"));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The decoded bytes, not the URL's text: "b2k=" stands for "oi".
    EXPECT_EQ(saved.readAll(), QByteArray("oi"));
    EXPECT_EQ(board.services->beeps, 0);
}

TEST(BoardBridge, ExportFailuresBeep)
{
    Board board;
    Files files;
    test::LogCapture log;
    // A destination is ready, so an empty saveAsked below proves that the data was refused before
    // the panel opened.
    board.panels->save = files.dir.filePath(QStringLiteral("x.png"));
    board.say(QStringLiteral("exportFile"),
              {{QStringLiteral("name"), QStringLiteral("x.png")}, {QStringLiteral("dataUrl"), QStringLiteral("data:image/png,oi")}});
    EXPECT_TRUE(board.panels->saveAsked.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("board export refused: not a base64 data URL, or over the size limit")));

    // A folder in the way of the file.
    board.panels->save = files.make(QStringLiteral("plain"), 1) + QStringLiteral("/x.png");
    // Well-formed data this time, so the panel is asked and the failure comes from the write: the
    // path runs through a plain file as if it were a folder.
    board.say(QStringLiteral("exportFile"),
              {{QStringLiteral("name"), QStringLiteral("x.png")}, {QStringLiteral("dataUrl"), QStringLiteral("data:;base64,b2k=")}});
    EXPECT_TRUE(log.contains(QStringLiteral("board export failed:")));
    // One for the refused data and one for the failed write.
    EXPECT_EQ(board.services->beeps, 2);

    // Cancelled: silent.
    board.panels->save = std::nullopt;
    board.say(QStringLiteral("exportFile"),
              {{QStringLiteral("name"), QStringLiteral("x.png")}, {QStringLiteral("dataUrl"), QStringLiteral("data:;base64,b2k=")}});
    EXPECT_EQ(board.services->beeps, 2);
}

TEST(BoardBridge, ThemeFollowsTheAppearanceAndTheCompositor)
{
    // The chrome follows the colour scheme alone. Glass needs both the Glass preference and an
    // active compositor: the first row has both, and each of the others lacks one of the two.
    const struct {
        ColorScheme scheme;
        AppearancePreference preference;
        bool compositing;
        BoardTheme theme;
    } cases[] = {
        {ColorScheme::Dark, AppearancePreference::Glass, true, {QStringLiteral("dark"), true}},
        {ColorScheme::Dark, AppearancePreference::Glass, false, {QStringLiteral("dark"), false}},
        {ColorScheme::Dark, AppearancePreference::Dark, true, {QStringLiteral("dark"), false}},
        {ColorScheme::Light, AppearancePreference::System, true, {QStringLiteral("light"), false}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BoardTheme::current(c.scheme, c.preference, c.compositing), c.theme);
    }
}

// A compositor whose state the test can switch between two reads.
struct FixedCompositing final : Compositing {
    bool on = true;
    bool active() const override { return on; }
};

TEST(BoardBridge, ThemeReadsTheApplicationsAppearanceAndPreference)
{
    DesktopColorScheme desktop(ColorScheme::Dark);
    AppAppearance appearance(desktop);
    test::MemoryDefaults defaults;
    FixedCompositing compositing;
    // Stored as text under the preference's own key, as the theme will look it up.
    defaults.setValue(QLatin1String(AppearancePreference::kDefaultsKey), QStringLiteral("glass"));
    EXPECT_EQ(BoardTheme::current(appearance, defaults, compositing), (BoardTheme{QStringLiteral("dark"), true}));
    // The forced scheme has to win over the desktop, which stays dark.
    appearance.setForcedScheme(ColorScheme::Light);
    compositing.on = false;
    // Each input is read anew on every call. The stored preference is still glass, but without
    // compositing the theme drops it.
    EXPECT_EQ(BoardTheme::current(appearance, defaults, compositing), (BoardTheme{QStringLiteral("light"), false}));
}

} // namespace
} // namespace vx
