// The main window's keys on a real X server, pressed with xdotool: with an
// editor page holding the keyboard in the window that stands in for the main
// window, Ctrl+W and Ctrl+Tab reach the controller and never the page; in a
// sticky's window the same keys reach the page.

#include "main_window_world.h"
#include "page_harness.h"
#include "support/before_application.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "support/xdotool.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

namespace vx {
namespace {

using harness::PageHarness;

const test::ProgramDisplay display(1024, 768);
const test::BeforeApplication engineSetUp([] {
    PageHarness::registerScheme();
    QtWebEngineQuick::initialize();
});

// The keys the page's document saw, as "key" values joined by commas.
const QString kRecordKeys = QStringLiteral(
    "window.__keys = []; document.addEventListener('keydown', e => window.__keys.push(e.key), true); true");
const QString kKeys = QStringLiteral("window.__keys.join(',')");

bool loadFocused(PageHarness &page, QPoint at)
{
    if (!page.load()) {
        return false;
    }
    page.window()->setPosition(at);
    page.send(PageHarness::init());
    page.send(QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("focus")}});
    page.evaluate(kRecordKeys);
    return page.waitUntil([&page] {
        return page.evaluate(QStringLiteral("document.activeElement.classList.contains('vx-doc')")).toBool();
    });
}

bool activate(QQuickWindow *window)
{
    window->requestActivate();
    return test::waitUntil([window] { return QGuiApplication::focusWindow() == window; });
}

TEST(MainWindowKeys, TheMainWindowTakesItsKeysBeforeThePageAndStickiesKeepThem)
{
    ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
    PageHarness main;
    PageHarness sticky;
    ASSERT_TRUE(loadFocused(main, {0, 0}));
    ASSERT_TRUE(loadFocused(sticky, {500, 0}));

    test::World world;
    world.window->platformWindow = main.window();
    world.make();
    world.showTabs({{TabItem::sticky("a")}, {TabItem::sticky("b")}, {TabItem::sticky("c")}});

    ASSERT_TRUE(activate(main.window()));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+Tab"}));
    EXPECT_TRUE(test::waitUntil([&] { return world.tabs().activeIndex() == 1; }));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+w"}));
    EXPECT_TRUE(test::waitUntil([&] { return world.tabs().tabs.size() == 2; }));
    EXPECT_EQ(world.tabs().active().current(), TabItem::sticky("c"));
    // Caps Lock changes nothing: Ctrl+Shift+T still opens a new tab.
    ASSERT_TRUE(test::xdotool({"key", "Caps_Lock"}));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+shift+t"}));
    EXPECT_TRUE(test::waitUntil([&] { return world.tabs().tabs.size() == 3; }));
    ASSERT_TRUE(test::xdotool({"key", "Caps_Lock"}));
    EXPECT_EQ(world.app->calls, QStringList{"palette"});
    ASSERT_TRUE(test::xdotool({"key", "ctrl+w"}));
    EXPECT_TRUE(test::waitUntil([&] { return world.tabs().tabs.size() == 2; }));
    // A key of the table is taken even where it has nothing to do: the active
    // tab is at the start of its history, and Alt+Left stays away from the page.
    ASSERT_EQ(world.tabs().active().position, 0);
    const MainTabs before = world.tabs();
    ASSERT_TRUE(test::xdotool({"key", "alt+Left"}));
    // A plain key still reaches the page, so the page was listening.
    ASSERT_TRUE(test::xdotool({"key", "x"}));
    EXPECT_TRUE(main.waitUntil([&main] { return main.evaluate(kKeys).toString().contains(QLatin1Char('x')); }));
    const QStringList mainKeys = main.evaluate(kKeys).toString().split(QLatin1Char(','));
    EXPECT_EQ(world.tabs(), before);
    for (const char *taken : {"Tab", "w", "W", "t", "T", "ArrowLeft"}) {
        EXPECT_FALSE(mainKeys.contains(QLatin1String(taken))) << mainKeys.join(QLatin1Char(',')).toStdString();
    }

    ASSERT_TRUE(activate(sticky.window()));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+Tab"}));
    ASSERT_TRUE(test::xdotool({"key", "alt+Left"}));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+w"}));
    EXPECT_TRUE(sticky.waitUntil([&sticky] { return sticky.evaluate(kKeys).toString().contains(QLatin1Char('w')); }));
    const QStringList stickyKeys = sticky.evaluate(kKeys).toString().split(QLatin1Char(','));
    EXPECT_TRUE(stickyKeys.contains(QStringLiteral("Tab"))) << stickyKeys.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(stickyKeys.contains(QStringLiteral("ArrowLeft"))) << stickyKeys.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(world.tabs().tabs.size(), 2);
    EXPECT_EQ(world.tabs().activeIndex(), 1);
}

// The colour card never has the keyboard: Escape closes it from wherever the
// keyboard is in the main window, here the tab's page; with no card open
// Escape stays the page's.
TEST(MainWindowKeys, EscapeClosesTheColourCardWhileThePageHasTheKeyboard)
{
    ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
    PageHarness main;
    ASSERT_TRUE(loadFocused(main, {0, 0}));
    test::World world;
    world.window->platformWindow = main.window();
    world.make();
    world.showTabs({{TabItem::sticky("a")}});
    ASSERT_TRUE(activate(main.window()));

    world.model().setColoring(QStringLiteral("a"));
    ASSERT_TRUE(test::xdotool({"key", "Escape"}));
    EXPECT_TRUE(test::waitUntil([&] { return !world.model().coloring().has_value(); }));

    ASSERT_TRUE(test::xdotool({"key", "Escape"}));
    EXPECT_TRUE(main.waitUntil([&main] { return main.evaluate(kKeys).toString().contains(QStringLiteral("Escape")); }));
    const QStringList keys = main.evaluate(kKeys).toString().split(QLatin1Char(','));
    EXPECT_EQ(keys.count(QStringLiteral("Escape")), 1) << keys.join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace vx
