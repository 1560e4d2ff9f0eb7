/*
 * Drives the tear-off area with real mouse events in a shown QQuickWindow while time stands on a
 * manual clock. The fixture's ports join the area to the live desk platform and to a tearOff port
 * that makes a FakeSticky, whose key and save commands land in a shared log. The tests wait for
 * the window to be exposed, then press, move and release, and read the view's drag state. Being
 * outside the window is noticed on a poll, so that test also has to advance the clock.
 */
#include "desk/live_desk_platform.h"
#include "desk/tear_off_area.h"
#include "support/fake_sticky.h"
#include "notewindow/quick_sticky_window.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/slowdown.h"

#include <QCursor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeSticky;

// A row of a list in a real window, its tear-off area over it, on virtual
// time; the window manager is a recording one.
class TearOffAreaTest : public ::testing::Test {
protected:
    TearOffAreaTest()
    {
        window.setGeometry(100, 100, 300, 200);
        TearOffPorts ports;
        ports.clock = &clock;
        ports.platform = &platform;
        ports.looseNote = [](const TabItem &item) { return item.looseNote({}); };
        ports.tearOff = [this](const QString &id, Point at) -> StickyWindow * {
            // Centres the 300 × 250 paper on the pointer, its top edge 16 pt above it. y grows
            // upwards, so the bottom edge is at.y + 16 - 250.
            torn = std::make_unique<FakeSticky>(id, Rect{at.x - 150, at.y + 16 - 250, 300, 250}, log);
            return torn.get();
        };
        // Null until the first tear-off; the id can be ignored because this fixture has one
        // sticky.
        ports.window = [this](const QString &) { return torn.get(); };
        area = new TearOffArea(ports, window.contentItem());
        area->setSize({300, 40});
        area->view().item = TabItem::sticky("s");
        area->view().onClick = [this](Qt::KeyboardModifiers modifiers) { clicks << modifiers; };
        window.show();
    }

    // The area is given pointers to the clock and the platform, so both are declared before the
    // window and outlive it.
    test::ManualClock clock;
    QQmlEngine engine;
    test::MemoryDefaults defaults;
    LiveDeskPlatform platform{engine, defaults};
    QQuickWindow window;
    TearOffArea *area = nullptr;
    std::unique_ptr<FakeSticky> torn;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    QList<Qt::KeyboardModifiers> clicks;
};

TEST_F(TearOffAreaTest, ClicksAndDragsComeFromTheLeftButtonOnly)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, vx::test::slower(5000)));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::ControlModifier, {20, 20});
    EXPECT_EQ(clicks, QList<Qt::KeyboardModifiers>{Qt::ControlModifier});

    QTest::mousePress(&window, Qt::RightButton, {}, {20, 20});
    QTest::mouseMove(&window, {40, 20});
    EXPECT_FALSE(area->view().isDragging());
    QTest::mouseRelease(&window, Qt::RightButton, {}, {40, 20});

    QTest::mousePress(&window, Qt::LeftButton, {}, {20, 20});
    QTest::mouseMove(&window, {22, 22});
    EXPECT_FALSE(area->view().isDragging());
    // 6 pt from the press starts the drag; the move before it, 2 pt both ways, was about 2.8 pt
    // and did not.
    QTest::mouseMove(&window, {26, 20});
    EXPECT_TRUE(area->view().isDragging());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {26, 20});
    EXPECT_FALSE(area->view().isDragging());
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(TearOffAreaTest, LeavingTheWindowWithTheButtonDownTearsTheStickyOff)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, vx::test::slower(5000)));
    QTest::mousePress(&window, Qt::LeftButton, {}, {20, 20});
    QTest::mouseMove(&window, {40, 20});
    ASSERT_TRUE(area->view().isDragging());
    // 200 pt past the right edge of the 300 pt window. The real cursor is moved because the poll
    // asks the platform where the pointer is.
    QCursor::setPos(window.mapToGlobal(QPoint(500, 20)));
    clock.advance(TearOffView::kPollInterval);
    if (QCursor::pos() != window.mapToGlobal(QPoint(500, 20))) {
        GTEST_SKIP() << "this platform does not move the pointer";
    }
    EXPECT_TRUE(area->view().isTornOff());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {40, 20});
    EXPECT_FALSE(area->view().isDragging());
    EXPECT_TRUE(log->contains("s:key"));
    EXPECT_TRUE(log->contains("s:save"));
}

TEST_F(TearOffAreaTest, ADragDownAListKeepsThePointerFromTheListsScrolling)
{
    // The row inside a scrolling list, as in the main window's sidebar.
    QQmlEngine engine;
    QQmlComponent list(&engine);
    // A Flickable can be dragged when its content is shorter than itself, so a drag it took over
    // would show as a contentY other than 0.
    list.setData("import QtQuick\nFlickable { width: 300; height: 200; contentHeight: 120 }", QUrl());
    std::unique_ptr<QObject> made(list.create());
    auto *flickable = qobject_cast<QQuickItem *>(made.get());
    ASSERT_NE(flickable, nullptr) << qPrintable(list.errorString());
    flickable->setParentItem(window.contentItem());
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    area->setParentItem(content);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, vx::test::slower(5000)));

    QTest::mousePress(&window, Qt::LeftButton, {}, {20, 20});
    // Ten moves, from y 22 to 76: the second is 8 pt from the press and starts the drag, and the
    // later ones leave the 40 pt row.
    for (int y = 22; y <= 80; y += 6) {
        QTest::mouseMove(&window, {20, y});
    }
    EXPECT_TRUE(area->view().isDragging()) << "the list took the drag away";
    EXPECT_EQ(flickable->property("contentY").toReal(), 0) << "the list scrolled";
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {20, 80});
    EXPECT_FALSE(area->view().isDragging());
    EXPECT_FALSE(area->keepMouseGrab()) << "after the drag the list scrolls again";
}

} // namespace
} // namespace vx
