/*
 * Clicks and drags through a small sticky's colour tools and follows each pick out to the store
 * and back. A click in the QML goes through the controller to the setColor hook, which records the
 * call, changes the note and applies it to the controller again, so the paper recolours as it
 * would from a stored change. The controller runs on the manual clock, but the windows render in
 * real time, so the tests poll for the palette, the spread and the picker.
 */
#include "formatting/anchored_popup.h"
#include "ui/item_tree.h"
#include "formatting/color_spread.h"
#include "formatting/recent_colors.h"
#include "notewindow/note_window_controller.h"
#include "notewindow/quick_sticky_window.h"
#include "notewindow/sticky_geometry.h"
#include "support/manual_clock.h"
#include "support/note_window_stub.h"
#include "support/wait_until.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// References the statically linked QML plugin so that the linker keeps it and its types can be
// loaded.
Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)

namespace vx {
namespace {

using namespace std::chrono_literals;

QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A small sticky's colour tools, in its real window: the palette row in the
// title bar, the spread over the paper and the picker in its own window.
class StickyColorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        note.id = QStringLiteral("a");
        note.color = QStringLiteral("yellow");
        note.layout = Layout{note.id, 200, 300, 180, 120, false, false, true, 1};
        hooks.on.note = [this](const QString &) { return std::optional(note); };
        hooks.on.setColor = [this](const QString &id, const QString &color, bool live) {
            // Gives "a blue" for a settled pick, and adds " live" at the end while a colour is
            // still being dragged.
            calls << QStringLiteral("%1 %2%3").arg(id, color, live ? QStringLiteral(" live") : QString());
            note.color = color;
            controller->apply(note, true);
        };
        window = std::make_shared<QuickStickyWindow>(engine, clock);
        controller = std::make_unique<NoteWindowController>(note, Rect{200, 300, 180, 120}, window, nullptr, hooks,
                                                            hooks, clock);
        // The controller is built with the window, so the window can only learn of its controller
        // afterwards.
        window->attach(controller.get());
        window->pageStarted();
        controller->show(false, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window(), vx::test::slower(5000)));
    }

    void TearDown() override
    {
        // The controller goes first, while the window it works on is still held here.
        controller.reset();
        window.reset();
        QCoreApplication::processEvents();
    }

    QQuickItem *item(const char *name) { return findItem(window->window()->contentItem(), QLatin1String(name)); }

    void click(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target->window(), Qt::LeftButton, {}, centreOf(target));
    }

    // The palette row has opened: it stands inside the paper at its full size.
    bool paletteShown()
    {
        QQuickItem *row = item("paletteRow");
        // opened runs up to 1 while the row unfolds; a click before that could miss a swatch that
        // is still moving.
        if (!row || row->property("opened").toDouble() < 1) {
            return false;
        }
        const QRectF shown = row->mapRectToItem(item("paper"), QRectF(0, 0, row->width(), row->height()));
        return shown.left() >= 0 && shown.right() <= 180;
    }

    QQmlEngine engine;
    test::ManualClock clock;
    test::NoteWindowStub hooks;
    Note note;
    QStringList calls;
    std::shared_ptr<QuickStickyWindow> window;
    std::unique_ptr<NoteWindowController> controller;
};

TEST_F(StickyColorsTest, APaletteSwatchRecoloursThePaperFromItself)
{
    // The row is not built until the palette is first asked for.
    EXPECT_EQ(item("paletteRow"), nullptr);
    click(item("colorButton"));
    ASSERT_TRUE(test::waitUntil([&] { return paletteShown(); }, 2000));
    EXPECT_TRUE(controller->state()->paletteOpen());

    QQuickItem *blue = item("swatch-blue");
    // Taken before the click, because the pick closes the row the swatch sits in.
    const QPointF centre = blue->mapToItem(item("paper"), QPointF(blue->width() / 2, blue->height() / 2));
    click(blue);
    EXPECT_EQ(calls, QStringList{"a blue"});
    EXPECT_FALSE(controller->state()->paletteOpen()) << "a pick closes the palette";
    EXPECT_EQ(controller->state()->spreadOrigin(), centre);

    auto *spread = window->window()->findChild<ColorSpread *>(QStringLiteral("colorSpread"));
    ASSERT_NE(spread, nullptr);
    ASSERT_EQ(spread->spreads().size(), 1) << "the blue grows over the yellow";
    EXPECT_EQ(spread->spreads()[0].origin, centre);
    // The base keeps the old yellow until the spread has ended, then takes the blue.
    EXPECT_EQ(spread->base(), "#FFE680");
    ASSERT_TRUE(test::waitUntil([&] { return spread->spreads().isEmpty(); }, 3000)) << "the spread ends";
    EXPECT_EQ(spread->baseColor(), QColor("#A8D8FF"));
}

TEST_F(StickyColorsTest, TheCustomPickerGoesLiveAndSettlesOnceWhenDismissed)
{
    controller->openPalette();
    ASSERT_TRUE(test::waitUntil([&] { return paletteShown(); }, 2000));
    click(item("customSwatch"));
    auto *popup = item("paletteRow")->findChild<AnchoredPopup *>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return popup->window() != nullptr; }, 2000));
    QQuickWindow *picker = popup->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker, vx::test::slower(5000)));
    EXPECT_GE(picker->width(), 240) << "wider than the sticky's paper allows";

    auto *area = findItem(picker->contentItem(), QStringLiteral("saturationArea"));
    ASSERT_NE(area, nullptr);
    // Scene coordinates here are those of the picker's window, which is why the events below go to
    // picker.
    const QPoint from = area->mapToScene(QPointF(20, 20)).toPoint();
    const QPoint to = area->mapToScene(QPointF(180, 100)).toPoint();
    QTest::mousePress(picker, Qt::LeftButton, {}, from);
    QTest::mouseMove(picker, (from + to) / 2);
    QTest::mouseMove(picker, to);
    QTest::mouseRelease(picker, Qt::LeftButton, {}, to);
    ASSERT_GE(calls.size(), 2);
    for (const QString &call : calls) {
        // Even the last call is live: the release settles the colour by recording it among the
        // recents, not by a plain setColor.
        EXPECT_TRUE(call.endsWith(QLatin1String(" live"))) << call.toStdString();
    }
    const QString last = note.color;
    EXPECT_EQ(hooks.recents->hexes(), QStringList{last}) << "the drag's end settled it";

    // A click outside the picker's window dismisses it; nothing more is recorded.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_TRUE(test::waitUntil([&] { return popup->window() == nullptr; }, 2000));
    EXPECT_FALSE(controller->state()->customColorOpen());
    // Still one entry, so dismissing did not settle the colour a second time.
    EXPECT_EQ(hooks.recents->hexes(), QStringList{last});
}

} // namespace
} // namespace vx
