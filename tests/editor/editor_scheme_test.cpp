/*
 * Checks how EditorSchemeResponder answers the editor's own URL scheme. The host part of an
 * address picks the source: files of the page, images, site icons, link previews, or the tickets,
 * notes and folders that the board page reads. Anything but page files comes through callbacks in
 * SchemeMedia, which the fixtures fill from tables that log what was asked, so a test can tell a
 * refused address from a load that failed. Page files are kept for the whole process, beyond one
 * responder. The last tests cover the web engine's command line flags and the connection policy of
 * the board page.
 */
#include "editor/editor_scheme.h"

#include "platform/wait_list.h"
#include "service/api_error.h"
#include "service/note_event.h"
#include "stores/notes_store.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx {
namespace {

using Headers = QList<SchemeAnswer::Header>;

// A key in the accepted shape: "u", a name, then a UUID with an image extension. The tests below
// vary one part at a time to see it refused.
constexpr auto kKey = "u/ana/0f8fad5b-d9cb-469f-a165-70867728950e.png";

// The rows are compared as a list, so their order counts as well as their content.
Headers pageHeaders(const QByteArray &type, qsizetype length)
{
    return {{"Content-Type", type},
            {"Content-Length", QByteArray::number(length)},
            {"Cache-Control", "no-cache"},
            {"Accept-Ranges", "bytes"},
            {"Access-Control-Allow-Origin", "*"}};
}

// Media that answers from tables and counts what it was asked.
struct Media {
    QHash<QString, MediaFile> images;
    QHash<QString, MediaFile> icons;
    QHash<QString, MediaFile> previews;
    QStringList asked;
    // While set, image loads wait until released.
    bool hold = false;
    WaitList release;

    // The callbacks capture `this` and read the tables when called, so entries added after the
    // responder is built still count. This object must outlive the responder.
    SchemeMedia source()
    {
        SchemeMedia media;
        media.image = [this](QString key) -> QCoro::Task<MediaFile> {
            // Logged before any wait or failure, so an empty log proves that the address was
            // turned down without trying a load.
            asked.append(QStringLiteral("image ") + key);
            // A loop rather than a single check: a load that is woken while `hold` is still set
            // goes back to waiting. Clear `hold` before waking.
            while (hold) {
                co_await release.wait();
            }
            if (!images.contains(key)) {
                throw APIError::server(404, {}, {});
            }
            co_return images.value(key);
        };
        media.favicon = [this](QString domain) -> QCoro::Task<MediaFile> {
            asked.append(QStringLiteral("favicon ") + domain);
            if (!icons.contains(domain)) {
                // A different kind of error from the image source's 404, yet the page is given a
                // 404 for either.
                throw APIError::offline();
            }
            co_return icons.value(domain);
        };
        media.linkPreview = [this](QString page, bool image) -> QCoro::Task<MediaFile> {
            asked.append(QStringLiteral("preview ") + page + (image ? QStringLiteral(" image") : QString()));
            // A page without an entry gets an empty JSON object, so previews succeed without any
            // setup.
            co_return previews.value(page, MediaFile{"{}", QStringLiteral("application/json")});
        };
        return media;
    }
};

class EditorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("resources/editor"));
        QDir().mkpath(root + QStringLiteral("/assets"));
        write(QStringLiteral("index.html"), "<html></html>");
        write(QStringLiteral("assets/app.js"), "let a = 1;");
        write(QStringLiteral("assets/STYLE.CSS"), "body{}");
        write(QStringLiteral("assets/font.woff2"), "wOF2");
        write(QStringLiteral("data.bin"), "xyz");
        // Lies next to the editor directory, not in it. Since the file exists, a 404 for it means
        // that the path was refused and not that nothing was there.
        QFile secret(dir.filePath(QStringLiteral("resources/bundle.json")));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("{\"secret\":true}");
        media.images.insert(QLatin1String(kKey), MediaFile{"01234", QStringLiteral("image/png")});
        responder.emplace(media.source(), root);
    }

    // Opening with WriteOnly empties an existing file, so a second call replaces the content. The
    // file is closed when the function returns. A failed assertion here leaves only this helper;
    // the test goes on.
    void write(const QString &relative, const QByteArray &bytes)
    {
        QFile file(root + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Expects the answer to be complete without waiting, so it does not suit loads that are held
    // back. An empty result can also mean that the responder chose to answer nothing.
    std::optional<SchemeAnswer> ask(const QString &url, std::optional<QByteArray> range = std::nullopt,
                                    std::function<bool()> stopped = {})
    {
        auto started = test::start(responder->answer(QUrl(url), std::move(range), std::move(stopped)));
        EXPECT_TRUE(started->done());
        return started->done() ? started->value() : std::nullopt;
    }

    QTemporaryDir dir;
    QString root;
    // Declared before `responder` and therefore destroyed after it, which the callbacks need
    // because they point into this object.
    Media media;
    std::optional<EditorSchemeResponder> responder;
};

TEST_F(EditorSchemeTest, PageFilesAnswerWithTheirTypeAndThePageRows)
{
    struct Case {
        const char *url;
        QByteArray body;
        QByteArray type;
    };
    // An address without a path, or with "/" alone, gives index.html. The query plays no part in
    // finding the file.
    const Case cases[] = {
        {"vellumix-editor://app", "<html></html>", "text/html; charset=utf-8"},
        {"vellumix-editor://app/", "<html></html>", "text/html; charset=utf-8"},
        {"vellumix-editor://app/index.html", "<html></html>", "text/html; charset=utf-8"},
        {"vellumix-editor://app/assets/app.js", "let a = 1;", "text/javascript; charset=utf-8"},
        {"vellumix-editor://app/assets/STYLE.CSS", "body{}", "text/css; charset=utf-8"},
        {"vellumix-editor://app/assets/font.woff2", "wOF2", "font/woff2"},
        {"vellumix-editor://app/data.bin", "xyz", "application/octet-stream"},
        // Page files ignore ranges, though they announce them.
        {"vellumix-editor://app/data.bin?x=1", "xyz", "application/octet-stream"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        // Sends a range with each case; the answer must still be 200 with the whole body.
        const auto answer = ask(QLatin1String(c.url), QByteArray("bytes=0-1"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, c.body);
        EXPECT_EQ(answer->headers, pageHeaders(c.type, c.body.size()));
    }
}

TEST_F(EditorSchemeTest, ContentTypesFollowTheExtensionInLowerCase)
{
    // Only a dot in the file name itself starts an extension, so "dir.d/file" has none. Extensions
    // without an entry, jpg among them, fall back to the general binary type.
    const std::pair<const char *, const char *> cases[] = {
        {"a.HTML", "text/html; charset=utf-8"}, {"a.mjs", "text/javascript; charset=utf-8"},
        {"a.json", "application/json"},         {"a.svg", "image/svg+xml"},
        {"a.png", "image/png"},                 {"a.jpg", "application/octet-stream"},
        {"README", "application/octet-stream"}, {"dir.d/file", "application/octet-stream"},
    };
    for (const auto &[path, type] : cases) {
        EXPECT_EQ(EditorSchemeResponder::contentType(QLatin1String(path)), QByteArray(type)) << path;
    }
}

TEST_F(EditorSchemeTest, PathsThatLeaveTheEditorDirectoryOrNameNoFileAnswer404)
{
    // Besides the ways upwards, the list holds "assets%2Fapp.js", whose file exists: an escaped
    // slash is not accepted as a separator. "assets/" names a directory, which is no file to
    // answer with.
    const char *urls[] = {
        "vellumix-editor://app/../bundle.json",
        "vellumix-editor://app/assets/../../bundle.json",
        "vellumix-editor://app/..%2Fbundle.json",
        "vellumix-editor://app/assets%2Fapp.js",
        "vellumix-editor://app/assets/",
        "vellumix-editor://app/missing.js",
        "vellumix-editor://app/%2E%2E/bundle.json",
    };
    for (const char *url : urls) {
        SCOPED_TRACE(url);
        const auto answer = ask(QLatin1String(url));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
        // Even a refusal carries the cross-origin row, but no type, length or cache row.
        EXPECT_EQ(answer->headers, (Headers{{"Access-Control-Allow-Origin", "*"}}));
        EXPECT_TRUE(answer->body.isEmpty());
    }
    // An absolute path stays below the directory.
    const auto absolute = ask(QStringLiteral("vellumix-editor://app//index.html"));
    ASSERT_TRUE(absolute);
    EXPECT_EQ(absolute->status, 200);
    EXPECT_EQ(absolute->body, "<html></html>");
}

TEST_F(EditorSchemeTest, OtherHostsAndMissingPartsFail)
{
    // Three different failures: a host that is not served, an address with no host at all, and an
    // empty URL, which is reported through `badUrl` instead of a status.
    EXPECT_EQ(ask(QStringLiteral("vellumix-editor://other/x"))->status, 404);
    EXPECT_EQ(ask(QStringLiteral("vellumix-editor:/index.html"))->status, 404);
    EXPECT_TRUE(ask(QString())->badUrl);

    // Without a directory the responder cannot serve any page file, which it reports as 500 rather
    // than as a missing file.
    EditorSchemeResponder rootless(media.source(), std::nullopt);
    auto started = test::start(rootless.answer(QUrl(QStringLiteral("vellumix-editor://app/index.html")), {}, {}));
    EXPECT_EQ(started->value()->status, 500);
    EXPECT_EQ(started->value()->headers, (Headers{{"Access-Control-Allow-Origin", "*"}}));
}

TEST_F(EditorSchemeTest, PageFilesAreReadOncePerProcess)
{
    write(QStringLiteral("once.js"), "first");
    EXPECT_EQ(ask(QStringLiteral("vellumix-editor://app/once.js"))->body, "first");
    write(QStringLiteral("once.js"), "second");
    // A second responder over the same directory still gets the first content, so what was read is
    // kept outside the single responder. A file changed on disk shows up only in a new process.
    EditorSchemeResponder other(media.source(), root);
    auto started = test::start(other.answer(QUrl(QStringLiteral("vellumix-editor://app/once.js")), {}, {}));
    EXPECT_EQ(started->value()->body, "first");
}

TEST(EditorSchemeRange, RangesOfAFiveByteFile)
{
    using Range = std::optional<std::pair<qint64, qint64>>;
    // Ranges are first and last byte, both included, for a length of 5. "-2" means the last two
    // bytes, 5 - 2 = 3 up to 4; "-10" is cut to the whole file, and "3-100" ends at 4. A start at
    // 5 is past the last byte. Reversed, multiple, empty and signed forms give no range, and
    // neither does a space before the number.
    const std::pair<std::optional<QByteArray>, Range> cases[] = {
        {QByteArray("bytes=0-1"), std::pair<qint64, qint64>(0, 1)},
        {QByteArray("bytes=-2"), std::pair<qint64, qint64>(3, 4)},
        {QByteArray("bytes=-10"), std::pair<qint64, qint64>(0, 4)},
        {QByteArray("bytes=3-"), std::pair<qint64, qint64>(3, 4)},
        {QByteArray("bytes=3-100"), std::pair<qint64, qint64>(3, 4)},
        {QByteArray("bytes=4-4"), std::pair<qint64, qint64>(4, 4)},
        {QByteArray("bytes=5-"), std::nullopt},
        {QByteArray("bytes=4-2"), std::nullopt},
        {QByteArray("bytes=0-1,3-4"), std::nullopt},
        {QByteArray("bytes=abc"), std::nullopt},
        {QByteArray("bytes=1-x"), std::nullopt},
        {QByteArray("bytes=-0"), std::nullopt},
        {QByteArray("bytes=-"), std::nullopt},
        {QByteArray("bytes=+1-2"), std::nullopt},
        {QByteArray("bytes= 1-2"), std::nullopt},
        {QByteArray("items=0-1"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[header, expected] : cases) {
        EXPECT_EQ(EditorSchemeResponder::byteRange(header, 5), expected) << header.value_or("(none)").constData();
    }
    // An empty file has no byte to point at, so even a well-formed range gives none.
    EXPECT_EQ(EditorSchemeResponder::byteRange(QByteArray("bytes=0-1"), 0), std::nullopt);
}

TEST_F(EditorSchemeTest, ImagesAnswerWholeOrOneRangeWithTheImageRows)
{
    const QString url = QStringLiteral("vellumix-editor://img/") + QLatin1String(kKey);
    const auto whole = ask(url);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, "01234");
    EXPECT_EQ(whole->headers, (Headers{{"Content-Type", "image/png"},
                                       {"Content-Length", "5"},
                                       {"Cache-Control", "private, max-age=31536000, immutable"},
                                       {"Accept-Ranges", "bytes"},
                                       {"Access-Control-Allow-Origin", "*"}}));

    const auto part = ask(url, QByteArray("bytes=0-1"));
    ASSERT_TRUE(part);
    // A satisfied range turns the status into 206. The length row then counts the 2 bytes sent,
    // while "Content-Range" names the full size of 5.
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "01");
    // The answer carries the complete image next to the slice.
    EXPECT_EQ(part->whole, "01234");
    EXPECT_EQ(part->headers, (Headers{{"Content-Type", "image/png"},
                                      {"Content-Length", "2"},
                                      {"Cache-Control", "private, max-age=31536000, immutable"},
                                      {"Accept-Ranges", "bytes"},
                                      {"Access-Control-Allow-Origin", "*"},
                                      {"Content-Range", "bytes 0-1/5"}}));

    // An unsatisfiable range is never 416: the whole image.
    const auto unsatisfiable = ask(url, QByteArray("bytes=5-"));
    EXPECT_EQ(unsatisfiable->status, 200);
    EXPECT_EQ(unsatisfiable->body, "01234");

    // An escaped key is decoded; a key of another shape is refused untried.
    const QString escaped = QStringLiteral("vellumix-editor://img/u%2Fana/0f8fad5b-d9cb-469f-a165-70867728950e.png");
    EXPECT_EQ(ask(escaped)->status, 200);
    // Emptied so that the check below sees only the two refused keys: one with dots in its path,
    // one with an extension that is not an image's.
    media.asked.clear();
    EXPECT_EQ(ask(QStringLiteral("vellumix-editor://img/u/ana/../x.png"))->status, 404);
    EXPECT_EQ(ask(QStringLiteral("vellumix-editor://img/u/ana/0f8fad5b-d9cb-469f-a165-70867728950e.exe"))->status,
              404);
    EXPECT_TRUE(media.asked.isEmpty());

    // A key the store cannot load.
    EXPECT_EQ(ask(QStringLiteral("vellumix-editor://img/u/bo/0f8fad5b-d9cb-469f-a165-70867728950e.png"))->status, 404);
}

TEST_F(EditorSchemeTest, TheLastRangedImageIsAnsweredFromTheMemo)
{
    const QString url = QStringLiteral("vellumix-editor://img/") + QLatin1String(kKey);
    // The first ranged request loads the image and keeps all of it. "bytes=2-" is then cut from
    // the kept copy, bytes 2 to 4, and the log does not grow.
    ask(url, QByteArray("bytes=0-1"));
    ASSERT_EQ(media.asked.size(), 1);
    const auto second = ask(url, QByteArray("bytes=2-"));
    EXPECT_EQ(second->body, "234");
    EXPECT_EQ(media.asked.size(), 1);

    // Without a range the store is asked again and the memo stays.
    ask(url);
    EXPECT_EQ(media.asked.size(), 2);
    // The request without a range in between has not displaced the kept image, so this one needs
    // no load either.
    ask(url, QByteArray("bytes=-1"));
    EXPECT_EQ(media.asked.size(), 2);
    EXPECT_EQ(responder->memoKey(), QString::fromLatin1(kKey));
}

TEST_F(EditorSchemeTest, AStoppedRequestIsAnsweredNothing)
{
    media.hold = true;
    bool stopped = false;
    const QString url = QStringLiteral("vellumix-editor://img/") + QLatin1String(kKey);
    auto started = test::start(responder->answer(QUrl(url), QByteArray("bytes=0-1"), [&stopped] { return stopped; }));
    // The load is held back, so the answer must still be pending; otherwise the stop below would
    // come too late to matter.
    EXPECT_FALSE(started->done());
    stopped = true;
    // `hold` has to be cleared before the wake, since the waiting load checks it again and would
    // go back to sleep. `stopped` is already set, so the responder finds it set when the load
    // returns.
    media.hold = false;
    media.release.wakeAll();
    ASSERT_TRUE(started->done());
    EXPECT_EQ(started->value(), std::nullopt);
    // Nothing was remembered for a request nobody reads.
    EXPECT_EQ(responder->memoKey(), std::nullopt);

    // A stopped request whose load fails is answered nothing too.
    media.hold = true;
    // This key is not in the table, so its load would end in an error. The stop must win over the
    // 404 that such an error otherwise gives.
    auto failing = test::start(responder->answer(
        QUrl(QStringLiteral("vellumix-editor://img/u/bo/0f8fad5b-d9cb-469f-a165-70867728950e.png")), {},
        [] { return true; }));
    media.hold = false;
    media.release.wakeAll();
    EXPECT_EQ(failing->value(), std::nullopt);
}

TEST_F(EditorSchemeTest, SiteIconsAskForTheLowerCasedDomain)
{
    media.icons.insert(QStringLiteral("example.com"), MediaFile{"icon", QStringLiteral("image/x-icon")});
    const auto answer = ask(QStringLiteral("vellumix-editor://favicon/Example.COM"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // The log shows that the domain was lower-cased before the source was asked, so spellings that
    // differ only in case share one icon.
    EXPECT_EQ(media.asked, QStringList{QStringLiteral("favicon example.com")});
    EXPECT_EQ(answer->headers, (Headers{{"Content-Type", "image/x-icon"},
                                        {"Content-Length", "4"},
                                        {"Cache-Control", "private, max-age=86400"},
                                        {"Accept-Ranges", "bytes"},
                                        {"Access-Control-Allow-Origin", "*"}}));
    // A load failure.
    EXPECT_EQ(ask(QStringLiteral("vellumix-editor://favicon/other.org"))->status, 404);

    media.asked.clear();
    // An empty name, an underscore, a letter outside ASCII, and a name of 254 characters. The
    // check at the end of the test shows that 253, the longest a domain name can be, is still
    // accepted.
    const QString refused[] = {
        QStringLiteral("vellumix-editor://favicon/"),
        QStringLiteral("vellumix-editor://favicon/a_b.com"),
        QStringLiteral("vellumix-editor://favicon/ma%C3%A7a.com"),
        QStringLiteral("vellumix-editor://favicon/") + QString(254, QLatin1Char('a')),
    };
    for (const QString &url : refused) {
        EXPECT_EQ(ask(url)->status, 404) << url.left(60).toStdString();
    }
    EXPECT_TRUE(media.asked.isEmpty());
    EXPECT_TRUE(EditorSchemeResponder::faviconHost(QUrl(QStringLiteral("vellumix-editor://favicon/") +
                                                        QString(253, QLatin1Char('a')))));
}

TEST_F(EditorSchemeTest, LinkPreviewsTakeAnEncodedWebAddress)
{
    // The web address is escaped as a whole, so its slashes and its query stay part of the path
    // and are not taken for parts of the outer URL.
    const auto preview = ask(QStringLiteral("vellumix-editor://linkpreview/https%3A%2F%2Fexample.com%2Fa%3Fb%3D1"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->status, 200);
    EXPECT_EQ(preview->header("Cache-Control"), QByteArray("private, max-age=86400"));
    const auto image = ask(QStringLiteral("vellumix-editor://linkimage/http%3A%2F%2Fexample.com%2F"));
    // Both hosts use the same callback; only the flag, logged as " image", tells the picture from
    // the description.
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(media.asked, (QStringList{QStringLiteral("preview https://example.com/a?b=1"),
                                        QStringLiteral("preview http://example.com/ image")}));

    media.asked.clear();
    // Refused before any load: a scheme other than http and https, an address without a host,
    // nothing at all, bytes that are not valid UTF-8, and 20 + 2030 = 2050 characters, which is
    // over the limit.
    const QString refused[] = {
        QStringLiteral("vellumix-editor://linkpreview/ftp%3A%2F%2Fexample.com%2F"),
        QStringLiteral("vellumix-editor://linkpreview/https%3A%2F%2F"),
        QStringLiteral("vellumix-editor://linkpreview/"),
        QStringLiteral("vellumix-editor://linkpreview/%FF%FE"),
        QStringLiteral("vellumix-editor://linkimage/https%3A%2F%2Fexample.com%2F") + QString(2030, QLatin1Char('a')),
    };
    for (const QString &url : refused) {
        EXPECT_EQ(ask(url)->status, 404) << url.left(60).toStdString();
    }
    EXPECT_TRUE(media.asked.isEmpty());
    // 2048 characters is the longest address taken.
    const QString longest = QStringLiteral("https://example.com/") + QString(2048 - 20, QLatin1Char('a'));
    EXPECT_TRUE(EditorSchemeResponder::linkPage(
        QUrl(QStringLiteral("vellumix-editor://linkpreview/") + QString::fromLatin1(QUrl::toPercentEncoding(longest)))));
}

} // namespace
} // namespace vx

namespace vx {
namespace {

TEST(EditorRenderProcess, ADisabledFeatureJoinsTheListOnce)
{
    const QByteArray feature("CompressParkableStrings");
    // The feature is added to an existing list because Chromium heeds only the last of a repeated
    // switch, so a second list would cancel the first. An empty list gets no leading comma, a
    // feature already listed is not added again, and the same name under "--enable-features" does
    // not count as listed.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"", "--disable-features=CompressParkableStrings"},
        {"--disable-gpu", "--disable-gpu --disable-features=CompressParkableStrings"},
        {"--disable-features=A --log-level=3", "--disable-features=A,CompressParkableStrings --log-level=3"},
        {"--disable-features=", "--disable-features=CompressParkableStrings"},
        {"--disable-features=A,CompressParkableStrings", "--disable-features=A,CompressParkableStrings"},
        {"--enable-features=CompressParkableStrings", "--enable-features=CompressParkableStrings --disable-features=CompressParkableStrings"},
    };
    for (const auto &[flags, expected] : cases) {
        EXPECT_EQ(withDisabledFeature(flags, feature), expected) << flags.constData();
    }
}

TEST(EditorRenderProcess, AScriptEngineFlagGoesInOnlyWhereNoneAreGiven)
{
    const QByteArray flag("--no-memory-reducer");
    // Any "--js-flags" already present is left as it is, even if it lacks this flag. When the flag
    // is added, the others are joined with single spaces, so the doubled space in the second case
    // disappears.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"", "--js-flags=--no-memory-reducer"},
        {"--disable-gpu  --log-level=3", "--disable-gpu --log-level=3 --js-flags=--no-memory-reducer"},
        {"--js-flags=--expose-gc", "--js-flags=--expose-gc"},
        {"--log-level=3 --js-flags=--no-memory-reducer", "--log-level=3 --js-flags=--no-memory-reducer"},
        {"--enable-features=A", "--enable-features=A --js-flags=--no-memory-reducer"},
    };
    for (const auto &[flags, expected] : cases) {
        EXPECT_EQ(withScriptEngineFlag(flags, flag), expected) << flags.constData();
    }
}

TEST(EditorRenderProcess, OneProcessPerSiteJoinsTheFlagsOnce)
{
    // The variable belongs to the whole process, so its value is put back at the end. The checks
    // in between are EXPECT, which do not leave the test early and so cannot skip that step.
    const QByteArray saved = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    shareEditorRenderProcess();
    // The second call must change nothing; the flag may appear only once.
    shareEditorRenderProcess();
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--disable-gpu --process-per-site"));
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    shareEditorRenderProcess();
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--process-per-site"));
    // A variable that was set but empty is treated like one that was not set, and is removed.
    if (saved.isEmpty()) {
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    } else {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", saved);
    }
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// The board page's reads, against a directory of tables.
class BoardHostsTest : public ::testing::Test {
protected:
    // Sets only the directory callbacks and gives no page directory, since these hosts read no
    // files.
    void SetUp() override
    {
        SchemeMedia media;
        media.directory.ticket = [this](QString boardId) -> QCoro::Task<std::optional<WSTicket>> {
            asked.append(boardId);
            // An id missing from the table gives an empty optional, which stands for a ticket that
            // could not be had.
            co_return tickets.value(boardId);
        };
        media.directory.notes = [this](QStringList ids) {
            notesAsked.append(ids);
            QJsonArray list;
            for (const QString &id : ids) {
                list.append(QJsonObject{{QStringLiteral("id"), id}});
            }
            return list;
        };
        media.directory.folders = [] { return QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("f1")}}}; };
        responder.emplace(std::move(media), std::nullopt);
    }

    // As in the other fixture, the answer must be there at once; these requests carry neither a
    // range nor a stop check.
    std::optional<SchemeAnswer> ask(const QString &url)
    {
        auto started = test::start(responder->answer(QUrl(url), std::nullopt, {}));
        EXPECT_TRUE(started->done());
        return started->done() ? started->value() : std::nullopt;
    }

    QHash<QString, std::optional<WSTicket>> tickets;
    QStringList asked;
    QList<QStringList> notesAsked;
    std::optional<EditorSchemeResponder> responder;
};

TEST_F(BoardHostsTest, TheTicketHostAnswersAFreshTicketOrAFailure)
{
    tickets.insert(QStringLiteral("b1"), WSTicket{QStringLiteral("t-1"), QStringLiteral("wss://s.test/notes/b1")});
    struct Case {
        const char *url;
        int status;
        QByteArray body;
    };
    // A board whose ticket cannot be had is 503, a failure that may pass. An empty id or a path
    // with a second part is 404, because the address itself is wrong.
    const Case cases[] = {
        {"vellumix-editor://ticket/b1", 200, R"({"ticket":"t-1","wsUrl":"wss://s.test/notes/b1"})"},
        {"vellumix-editor://ticket/b2", 503, ""},
        {"vellumix-editor://ticket/", 404, ""},
        {"vellumix-editor://ticket/b1/x", 404, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const auto answer = ask(QLatin1String(c.url));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.body);
        if (c.status == 200) {
            // A ticket is fetched anew for each request, so the web engine must not keep an old
            // answer.
            EXPECT_EQ(answer->header("Cache-Control"), QByteArray("no-store"));
            EXPECT_EQ(answer->header("Content-Type"), QByteArray("application/json"));
        }
    }
    // The two malformed addresses never reached the directory.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));
}

TEST_F(BoardHostsTest, TheNotesHostReadsEachIdOnceAndTheFoldersHostListsThem)
{
    // The ids are split at the commas and unescaped, so "b%2Fc" becomes "b/c". The empty entry and
    // the second "a" are dropped, and the order of first mention stays.
    const auto notes = ask(QStringLiteral("vellumix-editor://notes?ids=a,b%2Fc,,a,d"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->status, 200);
    EXPECT_EQ(notes->body, QByteArray(R"({"notes":[{"id":"a"},{"id":"b/c"},{"id":"d"}]})"));
    const auto none = ask(QStringLiteral("vellumix-editor://notes"));
    EXPECT_EQ(none->body, QByteArray(R"({"notes":[]})"));
    // This host takes its ids from the query alone; anything in the path makes the address wrong.
    EXPECT_EQ(ask(QStringLiteral("vellumix-editor://notes/x?ids=a"))->status, 404);
    const auto folders = ask(QStringLiteral("vellumix-editor://folders"));
    EXPECT_EQ(folders->body, QByteArray(R"({"folders":[{"id":"f1"}]})"));

    // With no callbacks set, the board hosts count as absent and answer 404 instead of calling an
    // empty function.
    EditorSchemeResponder bare(SchemeMedia{}, std::nullopt);
    for (const char *url : {"vellumix-editor://ticket/b1", "vellumix-editor://notes?ids=a", "vellumix-editor://folders"}) {
        auto started = test::start(bare.answer(QUrl(QLatin1String(url)), std::nullopt, {}));
        ASSERT_TRUE(started->done());
        EXPECT_EQ(started->value()->status, 404) << url;
    }
}

TEST(SchemeDirectoryTest, NotesAndFoldersComeFromTheStoreAsPlainFields)
{
    NotesStore store{NotesStore::Services{}, std::make_shared<test::ManualClock>(), std::nullopt};
    Note note;
    note.id = QStringLiteral("n1");
    note.color = QStringLiteral("#112233");
    // The first line becomes the title without its checkbox. The markup in it stays as it is, as
    // plain text, so whoever shows the title has to treat it as text.
    note.preview = QStringLiteral("[ ] <img src=x>\nsecond");
    note.folderId = QStringLiteral("f1");
    note.updatedAt = 1;
    note.role = QStringLiteral("owner");
    Note board = note;
    board.id = QStringLiteral("b1");
    board.kind = NoteKind::board;
    board.preview = QStringLiteral("Plano");
    // The board lies in no folder, and its JSON then has no "folderId" key at all.
    board.folderId.reset();
    store.apply(NoteEvent{NoteEvent::Upsert{note}});
    store.apply(NoteEvent{NoteEvent::Upsert{board}});
    Folder folder;
    folder.id = QStringLiteral("f1");
    folder.name = QStringLiteral("Casa");
    folder.updatedAt = 1;
    store.apply(NoteEvent{NoteEvent::FolderUpsert{folder}});

    // The result follows the order of the ids asked for, not that of the store, and an id the
    // store does not know is left out without a gap.
    const QJsonArray notes = SchemeDirectory::notesOf(store, {QStringLiteral("b1"), QStringLiteral("gone"), QStringLiteral("n1")});
    EXPECT_EQ(QJsonDocument(notes).toJson(QJsonDocument::Compact),
              QByteArray(R"([{"color":"#112233","id":"b1","kind":"board","title":"Plano"},)"
                         R"({"color":"#112233","folderId":"f1","id":"n1","kind":"note","title":"<img src=x>"}])"));
    EXPECT_EQ(QJsonDocument(SchemeDirectory::foldersOf(store)).toJson(QJsonDocument::Compact),
              QByteArray(R"([{"id":"f1","name":"Casa"}])"));
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// The policy of the page as served: its "connect-src" directive.
QString connectSources(const QByteArray &page)
{
    // Takes what stands between the directive's name and the next semicolon or quote. A page
    // without the directive gives "(none)", which differs from a directive with an empty list.
    static const QRegularExpression directive(QStringLiteral("connect-src ([^;\"]*)"));
    const QRegularExpressionMatch m = directive.match(QString::fromUtf8(page));
    return m.hasMatch() ? m.captured(1).trimmed() : QStringLiteral("(none)");
}

// The board page opens its collaboration socket to the service and nowhere
// else: the policy it is served with names the service's host alone.
TEST(BoardPagePolicy, WebsocketsReachOnlyTheServicesHost)
{
    // Reads the real page from the source tree, so the test follows changes made to that file.
    QFile source(QStringLiteral(VX_SOURCE_DIR "/editor-web/src/board/board.html"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray page = source.readAll();
    // The file itself allows secure sockets to any host. The cases below must see that entry
    // narrowed, so the test stops here if the starting point has changed.
    ASSERT_EQ(connectSources(page), QStringLiteral("vellumix-editor: wss:")) << "the page's own file";
    QTemporaryDir dir;
    QFile copy(dir.filePath(QStringLiteral("board.html")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(page);
    // Closing writes out what is still buffered, before a responder reads the copy from disk.
    copy.close();

    struct Case {
        const char *name;
        std::optional<QUrl> service;
        QString sources;
    };
    // The service's address gives the socket source: https becomes wss, the host and a stated port
    // stay, and the path is dropped. An IPv6 address keeps its brackets. With no service known the
    // socket entry goes away entirely, leaving only the editor's own scheme.
    const std::vector<Case> cases{
        {"the service", QUrl("https://api.vellumix.test/v1/"), "vellumix-editor: wss://api.vellumix.test"},
        {"with its port", QUrl("https://127.0.0.1:8443/v1/"), "vellumix-editor: wss://127.0.0.1:8443"},
        {"an IPv6 address", QUrl("https://[::1]:9443/"), "vellumix-editor: wss://[::1]:9443"},
        {"no service known", std::nullopt, "vellumix-editor:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SchemeMedia media;
        media.directory.service = c.service;
        // The same file is served with a different service in each round. Since page files are
        // kept for the process, the policy must come from the current responder and not from an
        // earlier one's answer.
        EditorSchemeResponder responder(std::move(media), dir.path());
        auto started = test::start(responder.answer(QUrl("vellumix-editor://app/board.html"), std::nullopt, {}));
        ASSERT_TRUE(started->done());
        ASSERT_TRUE(started->value());
        EXPECT_EQ(started->value()->status, 200);
        EXPECT_EQ(connectSources(started->value()->body), c.sources);
    }
}

} // namespace
} // namespace vx
