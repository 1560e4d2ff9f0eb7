/*
 * Drives the board's web view against a recording page and a manual clock, so no browser runs and
 * time moves only when a test advances it. Constructing the view loads the page and installs
 * callbacks on it; the tests call those callbacks as the page would, then read back the scripts,
 * loads and stops it recorded. The pure helpers for wheel steps, number text and navigation policy
 * are checked on their own, and again through the callbacks that use them.
 */
#include "board/board_web_view.h"

#include "support/manual_clock.h"
#include "support/recording_editor_page.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using namespace std::chrono_literals;

// The page is owned by the view, so the raw pointer is good only while the view lives. The opener
// lambda holds this struct's address, so a View must stay where it was built. Being declared last,
// the view is destroyed first, while the clock and the list are still there.
struct View {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    test::RecordingEditorPage *page = nullptr;
    QList<QUrl> opened;
    std::unique_ptr<BoardWebView> view;

    View()
    {
        auto recording = std::make_unique<test::RecordingEditorPage>();
        // Taken before the move below, which leaves the unique_ptr empty.
        page = recording.get();
        view = std::make_unique<BoardWebView>(BoardWebView::Parts{
            std::move(recording), clock, [this](const QUrl &url) { opened.append(url); }});
    }
};

TEST(BoardWebView, APinchStepBecomesTheWheelMovementOfItsLogarithm)
{
    // The expected values fit -100 × ln(1 + m), with 1 + m held at 0.01 or more. For 0.1, ln(1.1)
    // is 0.0953 and the step is -9.53; for -0.5, ln(0.5) is -0.693 and the step is +69.3. The last
    // three rows all meet the floor, where ln(0.01) gives 460.517.
    const struct {
        double magnification;
        const char *deltaY; // nullptr: nothing is sent
    } cases[] = {
        {0, nullptr},
        // So small that 1 + m is 1: no movement at all.
        {1e-17, nullptr},
        {0.1, "-9.531017980432493"},
        {-0.5, "69.31471805599453"},
        // Shrinking to nothing or beyond is held at the largest step.
        {-1, "460.5170185988091"},
        {-3, "460.5170185988091"},
        {-0.99, "460.5170185988091"},
    };
    for (const auto &c : cases) {
        const auto delta = BoardWebView::deltaY(c.magnification);
        if (!c.deltaY) {
            EXPECT_FALSE(delta) << c.magnification;
            continue;
        }
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(delta) << c.magnification;
        EXPECT_EQ(BoardWebView::number(*delta), QLatin1String(c.deltaY)) << c.magnification;
    }
}

TEST(BoardWebView, NumbersAreTheShortestRoundTripWithAPointZeroWhenIntegral)
{
    // 1e21 is integral too, but its shortest form has an exponent, so no point zero is added to
    // it.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {120, "120.0"}, {0, "0.0"}, {-4, "-4.0"}, {0.1, "0.1"}, {12.5, "12.5"}, {1.0 / 3, "0.3333333333333333"},
        {1e21, "1e+21"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BoardWebView::number(c.value), QLatin1String(c.text)) << c.text;
    }
}

TEST(BoardWebView, TheWheelScriptTargetsTheElementUnderThePoint)
{
    // elementFromPoint returns null for a point outside the viewport, hence the fallback to the
    // root element. Browsers report a trackpad pinch as a wheel event with ctrlKey set, and
    // composed lets the event cross shadow roots.
    EXPECT_EQ(BoardWebView::wheelScript(-9.531017980432493, QPointF(120, 0)),
              QStringLiteral("(() => { const t = document.elementFromPoint(120.0, 0.0) || document.documentElement; "
                             "t.dispatchEvent(new WheelEvent('wheel', {deltaY: -9.531017980432493, deltaMode: 0, "
                             "ctrlKey: true, clientX: 120.0, clientY: 0.0, bubbles: true, cancelable: true, "
                             "composed: true})); })()"));
}

TEST(BoardWebView, APinchOnTheViewRunsOneScriptAndAZeroStepNone)
{
    View v;
    // Calling an empty std::function would throw, so the test stops here if the view installed no
    // handler.
    ASSERT_TRUE(v.page->onPinch);
    v.page->onPinch(0, QPointF(10, 20));
    EXPECT_TRUE(v.page->scripts.isEmpty());
    // The view's own coordinates already run from its top-left corner: the
    // bottom-left corner of a 300-high view is clientY 300.
    v.page->onPinch(-1, QPointF(0, 300));
    ASSERT_EQ(v.page->scripts.size(), 1);
    EXPECT_TRUE(v.page->scripts.first().contains(QStringLiteral("deltaY: 460.5170185988091")));
    EXPECT_TRUE(v.page->scripts.first().contains(QStringLiteral("clientX: 0.0, clientY: 300.0")));
}

TEST(BoardWebView, NavigationStaysOnThePrivateSchemeAndNeverGoesBackOrForward)
{
    using T = NavigationType;
    // The two flags are separate outcomes: allowed lets the page itself navigate, opened hands the
    // address to the opener. No row has both, and several have neither.
    const struct {
        const char *url;
        T type;
        bool allowed;
        bool opened;
    } cases[] = {
        {"vellumix-editor://app/board.html", T::other, true, false},
        {"vellumix-editor://app/board.html", T::link, true, false},
        {"vellumix-editor://app/board.html", T::backForward, false, false},
        {"https://web.site/a", T::link, false, true},
        {"HTTP://web.site/b", T::link, false, true},
        {"mailto:ana@x.com", T::link, false, true},
        // Not activated by the user: nothing opens.
        {"https://web.site/a", T::other, false, false},
        {"https://web.site/a", T::backForward, false, false},
        {"file:///etc/passwd", T::link, false, false},
        {"javascript:alert(1)", T::link, false, false},
        {"vellumix://sticky/n1", T::link, false, false},
        {"board.html", T::link, false, false},
        {"", T::link, false, false},
    };
    for (const auto &c : cases) {
        // A new view for each row keeps the opened list from carrying over.
        View v;
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(BoardWebView::policy(url, c.type), c.allowed) << c.url;
        // The callback must give the same verdict as the static policy, and it alone has the side
        // effect of opening the link.
        EXPECT_EQ(v.page->onNavigation(url, c.type), c.allowed) << c.url;
        EXPECT_EQ(v.opened.size(), c.opened ? 1 : 0) << c.url;
    }
}

TEST(BoardWebView, ARenderCrashCallsOnReloadBeforeTheNewLoad)
{
    View v;
    ASSERT_EQ(v.page->loads, QList<QUrl>{BoardWebView::pageURL()});
    // Stays at -1 if onReload is never called, so the 1 expected below proves both that it ran and
    // that only the first load had happened by then.
    int loadsAtReload = -1;
    v.view->onReload = [&] { loadsAtReload = static_cast<int>(v.page->loads.size()); };
    v.page->onProcessTerminated();
    EXPECT_EQ(loadsAtReload, 1);
    EXPECT_EQ(v.page->loads.size(), 2);
    EXPECT_EQ(v.page->loads.last(), QUrl(QStringLiteral("vellumix-editor://app/board.html")));
}

TEST(BoardWebView, ALoadThatHangsIsStoppedAfterSixtySeconds)
{
    View hanging;
    // One millisecond short of the limit, so the next step lands exactly on 60 000 ms.
    hanging.clock->advance(59999ms);
    EXPECT_EQ(hanging.page->stops, 0);
    hanging.clock->advance(1ms);
    EXPECT_EQ(hanging.page->stops, 1);

    View loaded;
    loaded.page->onLoadFinished(true);
    // Twice the limit: a finished load must have disarmed the timeout.
    loaded.clock->advance(120s);
    EXPECT_EQ(loaded.page->stops, 0);
}

TEST(BoardWebView, AfterTearDownNoPostReachesTheOwnerAndNothingNavigates)
{
    View v;
    QStringList posts;
    v.view->onMessage = [&](const QJsonValue &body) { posts << body.toString(); };
    v.page->send(QStringLiteral("one"));
    // A post queued before the tear-down arrives after it.
    auto queued = v.page->onMessage;
    v.view->tearDown();
    if (queued) {
        queued(QJsonValue(QStringLiteral("two")));
    }
    v.page->send(QStringLiteral("three"));
    EXPECT_EQ(posts, QStringList{QStringLiteral("one")});
    EXPECT_FALSE(v.view->onMessage);
    // The view's own address is refused as well, though the policy would allow it.
    EXPECT_FALSE(v.page->onNavigation(BoardWebView::pageURL(), NavigationType::other));
    EXPECT_GE(v.page->stops, 1);
    // A script asked for after the tear-down is dropped without reaching the page.
    v.view->evaluate(QStringLiteral("1"));
    EXPECT_TRUE(v.page->scripts.isEmpty());
}

} // namespace
} // namespace vx
