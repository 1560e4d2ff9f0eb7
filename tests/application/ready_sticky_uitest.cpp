/*
 * Checks the one sticky window kept prepared in advance: when it is made, to whom it is given and
 * when it is thrown away. The delay runs on a manual clock, while the web page is real and loads
 * from a temporary folder, so only its "ready" needs a bounded wait. A user has to be set on the
 * web data first, since the sticky is made on that user's profile, and take() compares the
 * profiles before giving it out.
 */
#include "application/ready_sticky.h"

#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "notewindow/quick_sticky_window.h"
#include "support/before_application.h"
#include "support/manual_clock.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

// Links the statically built QML module into this program; without it the engine could not find
// the module's types.
Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)

namespace vx {
namespace {

// Both calls have to come before the application object exists: Qt WebEngine takes custom schemes
// and its own setup only that early, so SetUp() would be too late.
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

// A page that says "ready" once its channel is up, as the editor page does.
const char *const kPage = R"(<!doctype html>
<html><body>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<script>
new QWebChannel(qt.webChannelTransport, (channel) => {
  channel.objects.vellumix.postMessage(JSON.stringify({v: 1, type: 'ready'}));
});
</script>
</body></html>
)";

class ReadyStickyUiTest : public ::testing::Test {
protected:
    // Writes the small page as index.html into the folder that EditorWebData gets as its editor
    // root, so it is loaded in place of the real editor.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.filePath(QStringLiteral("resources/editor"));
        QDir().mkpath(root);
        QFile file(root + QStringLiteral("/index.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPage);
        file.close();
        webData = std::make_unique<EditorWebData>(Paths::under(dir.filePath(QStringLiteral("home"))), SchemeMedia{},
                                                  root);
        // The profile is asked for through a function, so a later useUser() is seen without making
        // a new ReadySticky.
        ready = std::make_unique<ReadySticky>(engine, clock, [this] { return webData->profile(); });
    }
    // Goes before the web data, the clock and the engine it works with.
    void TearDown() override { ready.reset(); }

    // The one kept is made, and its page said "ready" (a real page: a real, bounded wait).
    bool madeAndReady()
    {
        ready->prepareSoon();
        clock.advance(ReadySticky::kDelay);
        // When nothing was made, kept() is false and the test fails at once instead of waiting the
        // 20 seconds.
        return ready->kept() && test::waitUntil([this] { return ready->ready(); }, 20000);
    }

    QTemporaryDir dir;
    QQmlEngine engine;
    test::ManualClock clock;
    std::unique_ptr<EditorWebData> webData;
    std::unique_ptr<ReadySticky> ready;
};

TEST_F(ReadyStickyUiTest, IsMadeAWhileAfterTheAskAndGivesAPageThatSaidReady)
{
    webData->useUser(QStringLiteral("u1"));
    ready->prepareSoon();
    clock.advance(ReadySticky::kDelay - 1ms);
    // Another ask meanwhile (another sticky opened) puts it off again.
    ready->prepareSoon();
    // Counted from the first ask, with D for the delay: the second ask comes at D - 1 ms, and here
    // it is 2D - 2 ms. The first ask alone would have made one by now; the second moves it to 2D -
    // 1 ms, one step further.
    clock.advance(ReadySticky::kDelay - 1ms);
    EXPECT_FALSE(ready->kept());
    clock.advance(1ms);
    ASSERT_TRUE(ready->kept());
    ASSERT_TRUE(test::waitUntil([this] { return ready->ready(); }, 20000));

    std::optional<ReadySticky::Parts> parts = ready->take(webData->profile());
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->loaded, EditorHost::PageLoad::ready);
    ASSERT_TRUE(parts->window && parts->window->window() && parts->page && parts->page->item());
    // The window is handed over hidden, so showing it is left to whoever takes it.
    EXPECT_FALSE(parts->window->window()->isVisible());
    // The page waits in the window that shows it.
    EXPECT_EQ(parts->page->item()->window(), parts->window->window());
    EXPECT_FALSE(ready->kept());
    EXPECT_FALSE(ready->take(webData->profile()).has_value()) << "one is given once";
}

TEST_F(ReadyStickyUiTest, NoneIsMadeWhileSignedOut)
{
    ready->prepareSoon();
    clock.advance(ReadySticky::kDelay);
    EXPECT_FALSE(ready->kept());
}

TEST_F(ReadyStickyUiTest, OneMadeForAnotherUserIsNeverGiven)
{
    webData->useUser(QStringLiteral("u1"));
    ASSERT_TRUE(madeAndReady());
    // Changes the current profile while the kept sticky still belongs to that of "u1"; the refused
    // take() also drops it.
    webData->useUser(QStringLiteral("u2"));
    EXPECT_FALSE(ready->take(webData->profile()).has_value());
    EXPECT_FALSE(ready->kept()) << "thrown away";
}

TEST_F(ReadyStickyUiTest, GoesWithTheProfileItWasMadeOn)
{
    webData->useUser(QStringLiteral("u1"));
    ASSERT_TRUE(madeAndReady());
    // The test makes this connection itself. Wiping "u2" must leave the kept sticky alone, and
    // wiping "u1", whose profile it uses, must drop it.
    QObject::connect(webData.get(), &EditorWebData::profileGoing, ready.get(), &ReadySticky::forget);
    webData->wipe(QStringLiteral("u2"));
    EXPECT_TRUE(ready->kept()) << "another user's profile";
    webData->wipe(QStringLiteral("u1"));
    EXPECT_FALSE(ready->kept());
}

} // namespace
} // namespace vx
