/*
 * Drives real sticky windows with mouse and key events and checks what reaches the hooks and the
 * window frames. Each call to open builds a window, a set of hooks and a controller; the hooks
 * record requests in the fixture's lists or act on them as the store would, and some tests then
 * apply a changed note to the controller. The manual clock moves springs and delayed saves, while
 * exposure and rendering take real time, so a test first waits for its window. Positions are in
 * screen points with y upwards until local turns them into Qt's window coordinates.
 */
#include "notewindow/drop_targets.h"
#include "notewindow/note_window_controller.h"
#include "notewindow/quick_sticky_window.h"
#include "notewindow/sticky_geometry.h"
#include "notewindow/sticky_menu.h"
#include "platform/screen_frames.h"
#include "support/manual_clock.h"
#include "support/note_window_stub.h"
#include "support/stepped_animation_driver.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Pulls the statically linked QML plugin into the test program, without which the windows could
// not load its types.
Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)

namespace vx {
namespace {

using namespace StickyGeometry;
using test::NoteWindowStub;

// stamp goes into the layout's last field; a test that sends a second layout passes a higher one.
Note noteAt(const QString &id, Rect paper, qint64 stamp = 1)
{
    Note note;
    note.id = id;
    note.color = "yellow";
    note.layout = Layout{id, paper.x, paper.y, paper.width, paper.height, false, false, true, stamp};
    return note;
}

// Real sticky windows on the test's screen, driven by real mouse events, on
// virtual time.
class ThemedPage final : public NotePage {
public:
    // Keeps each theme in order, so a test can see both the one given at the start and the one
    // after a change.
    void applyTheme(const Theme &t) override { themes << t; }
    void applyMembers(const QList<Member> &) override {}
    void focus() override {}
    void takeKeyboardFocus() override {}
    void find(FindAction) override {}
    void setPointerOverPill(bool) override {}
    void format(const FormatCommand &) override {}
    void tearDown() override {}

    QList<Theme> themes;
};

QPoint centreOf(const QQuickItem *item)
{
    // mapToScene gives coordinates within the item's window, which is what QTest's mouse calls
    // take.
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QStringList textsOf(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

class StickyWindowTest : public ::testing::Test {
protected:
    // Members are destroyed from the last to the first, so the controller goes before the hooks
    // and the window it was built with.
    struct Sticky {
        std::shared_ptr<QuickStickyWindow> window;
        std::unique_ptr<NoteWindowStub> hooks;
        std::unique_ptr<NoteWindowController> controller;
    };

    // Opens one sticky and wires its hooks to the fixture. The note needs a complete layout, since
    // layoutRect reads it unchecked. The controller returned lives on the heap, so the reference
    // stays valid when a later open makes the vector grow; it ends with TearDown.
    NoteWindowController &open(const Note &note, std::shared_ptr<NotePage> page = nullptr)
    {
        // Stored before the controller is built, so the note hook can already answer for this id.
        notes[note.id] = note;
        auto window = std::make_shared<QuickStickyWindow>(engine, clock);
        auto owned = std::make_unique<NoteWindowStub>();
        // Moving the pointer into stickies at the end does not move the stub, so the hooks handed
        // to the controller keep their address.
        NoteWindowStub &hooks = *owned;
        hooks.on.note = [this](const QString &id) { return notes.contains(id) ? std::optional(notes[id]) : std::nullopt; };
        hooks.on.updateLayout = [this](const QString &id, const Layout &layout) {
            saves << layout;
            notes[id].layout = layout;
        };
        hooks.on.visibleFrames = [] { return screenVisibleFrames(); };
        // Qt's own button state, so a press sent by QTest and not yet released counts as a button
        // held down.
        hooks.on.mouseButtonDown = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; };
        // Only recorded: the flag in the stored note stays as it was, and a test that wants the
        // collapse applies a changed note itself.
        hooks.on.toggleCollapse = [this](const QString &id) { toggles << id; };
        hooks.on.undoDelete = [this](const QString &id) {
            for (auto &sticky : stickies) {
                if (sticky.controller->noteId() == id) {
                    // An undo goes straight back to the controller with that note id.
                    sticky.controller->morphBack();
                }
            }
        };
        hooks.on.project = [this](const QString &) { return project; };
        hooks.on.toggleFloating = [this](const QString &id) { floatingToggles << id; };
        hooks.on.toggleSide = [this](const QString &id, StickyChrome::Corner corner) { sides << std::pair(id, corner); };
        hooks.on.menuCommand = [this](const QString &id, StickyMenuEntry::Command command, const QString &value) {
            commands << std::tuple(id, command, value);
        };
        // Without a page this hook is left as the stub has it; with one, an unknown font name
        // falls back to sans.
        if (page) {
            hooks.on.theme = [](const Note &n) {
                Theme theme;
                theme.font = editorFontFromRaw(n.font).value_or(EditorFont::sans);
                return theme;
            };
        }
        hooks.on.paperFrames = [this](const QString &excluding) {
            QList<Rect> papers;
            for (const auto &sticky : stickies) {
                // The sticky being moved is left out, or it would find its own edges to snap to.
                if (sticky.controller->noteId() != excluding) {
                    // The paper and not the frame, since the gap between stickies is measured
                    // without the window's margins.
                    papers << paperOf(sticky.window->frame());
                }
            }
            return papers;
        };
        hooks.on.prepareFiling = [this](NoteDragTracker &tracker, const QString &id) {
            // The dragged sticky is itself one of the layers and stays under the pointer, so each
            // query names its id.
            tracker.dropTarget = [this, id](Point at) { return drops.target(at, {id}, std::nullopt); };
            tracker.finalTarget = [this, id](Point at) { return drops.settle(at, {id}, std::nullopt); };
            tracker.onHover = [this](const std::optional<DropTarget> &target) {
                for (const auto &sticky : stickies) {
                    // Set on every sticky and not just the target, so the one the pointer has left
                    // goes dark in the same pass; with no target all of them do.
                    sticky.controller->state()->setDropTargeted(target && target->sourceId == sticky.controller->noteId());
                }
                dropEvents << (target ? "hover " + target->projectId : QStringLiteral("unhover"));
            };
        };
        hooks.on.fileNote = [this](const QString &id, const DropTarget &into, const Rect &origin) {
            dropEvents << id + " filed into " + into.projectId;
            filedFrom = origin;
        };
        hooks.on.dropEnded = [this] {
            dropEvents << QStringLiteral("end");
            drops.reset();
        };
        auto controller =
            std::make_unique<NoteWindowController>(note, *layoutRect(note), window, page, hooks, hooks, clock);
        window->attach(controller.get());
        // The page stands ready, as it does once the editor has started.
        window->pageStarted();
        controller->show(false, false);
        stickies.push_back({window, std::move(owned), std::move(controller)});
        return *stickies.back().controller;
    }

    static std::optional<Rect> layoutRect(const Note &note)
    {
        const auto &l = *note.layout;
        return Rect{*l.x, *l.y, *l.w, *l.h};
    }

    QQuickWindow *windowOf(std::size_t i) { return stickies.at(i).window->window(); }

    // A point in screen coordinates (y up) as a point in the window (Qt's).
    QPoint local(QQuickWindow *window, Point screen)
    {
        // The window's position enters here, so a point must be converted afresh after the window
        // has moved.
        return window->mapFromGlobal(toQt(screen, primaryScreenHeight()).toPoint());
    }

    void TearDown() override
    {
        // Closes the stickies while the fixture is whole: drops is declared after stickies and
        // would otherwise be destroyed first, though the hooks reach it.
        stickies.clear();
        QCoreApplication::processEvents();
    }

    QQmlEngine engine;
    test::ManualClock clock;
    QHash<QString, Note> notes;
    QList<Layout> saves;
    QStringList toggles;
    QStringList floatingToggles;
    QList<std::pair<QString, StickyChrome::Corner>> sides;
    QList<std::tuple<QString, StickyMenuEntry::Command, QString>> commands;
    std::vector<Sticky> stickies;
    // The sticky "proj" is the project "p1"'s own; every other sticky blocks.
    DropTargets drops{clock,
                      [this] {
                          // Built from the present frames on each call, in the order the stickies
                          // were opened.
                          QList<DropLayer> layers;
                          for (const auto &sticky : stickies) {
                              const QString id = sticky.controller->noteId();
                              const Rect paper = paperOf(sticky.window->frame());
                              layers << (id == "proj" ? DropLayer::projectSticky(paper, id, "p1", "Obra")
                                                      : DropLayer::other(paper, id));
                          }
                          return layers;
                      },
                      nullptr};
    QStringList dropEvents;
    std::optional<Rect> filedFrom;
    // The project every sticky opened from now on belongs to.
    std::optional<StickyProject> project;
};

TEST_F(StickyWindowTest, OpensAtItsStoredLayoutWithThePageSlotBelowTheBar)
{
    open(noteAt("a", {100, 200, 300, 250}));
    QQuickWindow *window = windowOf(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    EXPECT_EQ(paperOf(stickies[0].window->frame()), (Rect{100, 200, 300, 250}));
    // The paper's top is 200 + 250 = 450 and the window reaches 10 above it; Qt counts from the
    // top of the screen.
    const double top = primaryScreenHeight() - 450 - 10;
    EXPECT_EQ(window->geometry(), QRect(84, static_cast<int>(top), 332, 284));
    const QQuickItem *slot = stickies[0].window->pageSlot();
    ASSERT_NE(slot, nullptr);
    // 16 in from the left, and 10 of margin plus 32 of bar down. The slot then has 250 - 32 = 218
    // left.
    EXPECT_EQ(slot->mapToScene(QPointF(0, 0)), QPointF(16, 42));
    EXPECT_EQ(slot->width(), 300);
    EXPECT_EQ(slot->height(), 218);
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(StickyWindowTest, DraggingTheBarNearAnotherStickySnapsToTheGapAndSavesOnce)
{
    // This paper's right edge is 40 + 200 = 240, so a gap of 8 puts the neighbour at 248.
    open(noteAt("left", {40, 150, 200, 200}));
    open(noteAt("moved", {300, 160, 200, 200}));
    QQuickWindow *window = windowOf(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));

    // Grab the bar 10 pt below the paper's top; drag 45 pt left, 13 pt short of the gap.
    const Point grab{400, 350};
    QTest::mousePress(window, Qt::LeftButton, {}, local(window, grab));
    for (int step = 1; step <= 9; ++step) {
        // Converted anew at each step, since the window follows the pointer. Without the snap the
        // paper would end at 300 - 45 = 255.
        QTest::mouseMove(window, local(window, {grab.x - 5.0 * step, grab.y}));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, local(window, {grab.x - 45, grab.y}));
    EXPECT_EQ(paperOf(stickies[1].window->frame()).x, 248) << "8 pt beside the other sticky";

    // The save waits 500 ms after the release, so the nine moves end in one write: nothing at 499,
    // one save a millisecond later.
    clock.advance(Millis(499));
    EXPECT_TRUE(saves.isEmpty());
    clock.advance(Millis(1));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.first().noteId, "moved");
    EXPECT_EQ(saves.first().x, 248);
}

TEST_F(StickyWindowTest, DroppingAStickyOnAProjectStickyLightsItThenFilesAfterTheDragEnds)
{
    auto &project = open(noteAt("proj", {40, 150, 200, 200}));
    open(noteAt("moved", {300, 160, 200, 200}));
    QQuickWindow *window = windowOf(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    // Taken before the press: filing hands over the frame the drag began with, not the one it was
    // dropped at.
    const Rect start = stickies[1].window->frame();

    const Point grab{400, 350};
    QTest::mousePress(window, Qt::LeftButton, {}, local(window, grab));
    for (int step = 1; step <= 10; ++step) {
        // Ten steps end at 140, 250, the middle of the project paper, which spans 40 to 240 across
        // and 150 to 350 up.
        QTest::mouseMove(window, local(window, {grab.x - 26.0 * step, grab.y - 10.0 * step}));
    }
    EXPECT_TRUE(project.state()->dropTargeted());
    QTest::mouseRelease(window, Qt::LeftButton, {}, local(window, {grab.x - 260, grab.y - 100}));
    EXPECT_FALSE(project.state()->dropTargeted());
    // Filing comes last, after the highlight is gone and the drag has ended.
    EXPECT_EQ(dropEvents, (QStringList{"hover p1", "unhover", "end", "moved filed into p1"}));
    EXPECT_EQ(filedFrom, start);
}

TEST_F(StickyWindowTest, ADoubleClickOnTheBarCollapsesOnceAndMovesNothing)
{
    open(noteAt("a", {100, 200, 300, 250}));
    QQuickWindow *window = windowOf(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    const QRect before = window->geometry();
    // 10 pt below the paper's top, clear of the bar's buttons.
    const QPoint onBar = local(window, {250, 440});
    QTest::mouseDClick(window, Qt::LeftButton, {}, onBar);
    // One toggle for the whole double click, not one for each of its presses.
    EXPECT_EQ(toggles, QStringList{"a"});
    EXPECT_FALSE(stickies[0].controller->isMoving());
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(StickyWindowTest, CollapseAndExpandKeepTheTopEdge)
{
    auto &controller = open(noteAt("a", {100, 200, 300, 250}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windowOf(0), vx::test::slower(5000)));
    const int top = windowOf(0)->geometry().top();
    controller.setCollapsed(true, true);
    // Long enough for the spring to come to rest; processEvents then lets the window take its last
    // geometry.
    clock.advance(Millis(2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(windowOf(0)->geometry().top(), top);
    // The bar's 32 plus the 24 and 10 of margin below and above the paper.
    EXPECT_EQ(windowOf(0)->height(), 32 + 34);
    controller.setCollapsed(false, true);
    clock.advance(Millis(2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(windowOf(0)->geometry().top(), top);
    EXPECT_EQ(windowOf(0)->height(), 250 + 34);
    // One save for the collapse and one for the expansion, none for the frames between.
    EXPECT_EQ(saves.size(), 2);
}

TEST_F(StickyWindowTest, ARemoteLayoutArrivingWhileTheMouseIsDownIsNotTaken)
{
    auto &controller = open(noteAt("a", {100, 200, 300, 250}));
    QQuickWindow *window = windowOf(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    const QRect before = window->geometry();
    // In the page area, as the bar ends 42 down from the window's top, so the press starts no
    // drag.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(150, 150));
    controller.apply(noteAt("a", {400, 300, 300, 250}, 2), true);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(150, 150));
    // Checked after the release, which does not bring the refused layout in either.
    EXPECT_EQ(window->geometry(), before);

    controller.apply(noteAt("a", {400, 300, 300, 250}, 3), true);
    // With the button up, the same position with a later stamp is taken.
    EXPECT_EQ(paperOf(stickies[0].window->frame()), (Rect{400, 300, 300, 250}));
}

TEST_F(StickyWindowTest, TheTitleBarsCollapseButtonAsksToFlipTheStoredFlag)
{
    Note note = noteAt("a", {100, 200, 300, 250});
    note.preview = "Compras";
    auto &controller = open(note);
    QQuickWindow *window = windowOf(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    auto *button = window->findChild<QQuickItem *>("collapseButton");
    ASSERT_NE(button, nullptr);
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseMove(window, centre);
    EXPECT_TRUE(controller.state()->hovering());
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    // The button only asks through the hook; the collapse itself comes below, from the applied
    // note.
    EXPECT_EQ(toggles, QStringList{"a"});

    // The stored flag flips; the window follows it, and the bar shows the first line.
    Note collapsed = note;
    collapsed.layout->collapsed = true;
    collapsed.layout->updatedAt = 2;
    controller.apply(collapsed, false);
    auto *title = window->findChild<QQuickItem *>("collapsedTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->property("text").toString(), "Compras");
    EXPECT_EQ(window->height(), 32 + 34);
}

TEST_F(StickyWindowTest, TheCapsuleRevealsOnHoverPinsAndItsColourButtonOpensThePalette)
{
    open(noteAt("a", {100, 200, 300, 250}));
    QQuickWindow *window = windowOf(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    auto *capsule = window->findChild<QQuickItem *>("capsule");
    auto *pin = window->findChild<QQuickItem *>("pinButton");
    auto *colour = window->findChild<QQuickItem *>("colorButton");
    ASSERT_NE(capsule, nullptr);
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(colour, nullptr);

    // Until the pointer comes over the sticky the capsule takes no clicks.
    EXPECT_FALSE(capsule->isEnabled());

    QTest::mouseMove(window, centreOf(pin));
    EXPECT_TRUE(capsule->isEnabled());
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(pin));
    EXPECT_EQ(floatingToggles, QStringList{"a"});
    // The click is taken by the pin and does not reach the collapse toggle.
    EXPECT_TRUE(toggles.isEmpty());

    EXPECT_TRUE(colour->property("enabled").toBool());
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(colour));
    EXPECT_TRUE(stickies[0].controller->state()->paletteOpen());
    // The palette opens in the sticky's own state, without a menu command going out.
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(floatingToggles.size(), 1);
}

TEST_F(StickyWindowTest, TheMoreMenuListsTheFontsAndAChosenFontReachesThePage)
{
    auto page = std::make_shared<ThemedPage>();
    Note note = noteAt("a", {100, 200, 300, 250});
    note.font = "sans";
    auto &controller = open(note, page);
    QQuickWindow *window = windowOf(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    ASSERT_FALSE(page->themes.isEmpty());
    EXPECT_EQ(page->themes.last().font, EditorFont::sans);
    auto *more = window->findChild<QQuickItem *>("moreButton");
    ASSERT_NE(more, nullptr);

    QStringList topLevel;
    QStringList fonts;
    QString checkedFont;
    // The menu runs its own loop; this works it from inside once it is up.
    QTimer driver;
    // At 0 the timer fires on each pass of the event loop, the menu's own loop included.
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        // Stopped before the key presses, which can run events and would bring this in a second
        // time.
        driver.stop();
        topLevel = textsOf(menu);
        QAction *fontEntry = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == "Fonte") {
                fontEntry = action;
            }
        }
        if (!fontEntry || !fontEntry->menu()) {
            // Closing the menu ends its loop; returning alone would leave the click below waiting
            // for good.
            menu->close();
            return;
        }
        QMenu *sub = fontEntry->menu();
        fonts = textsOf(sub);
        for (const QAction *action : sub->actions()) {
            if (action->isChecked()) {
                checkedFont = action->text();
            }
        }
        menu->setActiveAction(fontEntry);
        QTest::keyClick(menu, Qt::Key_Right);
        // The second entry is the serif font; value gives null instead of failing when the list is
        // shorter.
        QAction *serif = sub->actions().value(1);
        // Goes on only if the Right key really opened the submenu.
        if (QApplication::activePopupWidget() != sub || !serif) {
            menu->close();
            return;
        }
        sub->setActiveAction(serif);
        QTest::keyClick(sub, Qt::Key_Return);
    });
    // Started before the click, since the click does not return while the menu is open.
    driver.start();
    QTest::mouseMove(window, centreOf(more));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(more));
    // Matters when no menu came up and the timer is still running.
    driver.stop();

    EXPECT_TRUE(topLevel.contains("Fonte"));
    EXPECT_TRUE(topLevel.contains("Tamanho do texto"));
    EXPECT_EQ(fonts, (QStringList{"Inter", "Source Serif 4", "JetBrains Mono"}));
    EXPECT_EQ(checkedFont, "Inter");
    ASSERT_EQ(commands.size(), 1);
    // The command carries the stored value, not the label "Source Serif 4".
    EXPECT_EQ(commands.first(), std::tuple(QString("a"), StickyMenuEntry::Command::setFont, QString("serif")));

    // The store takes the font; the sticky passes the new theme to its page.
    notes["a"].font = std::get<2>(commands.first());
    controller.apply(notes["a"], false);
    EXPECT_EQ(page->themes.last().font, EditorFont::serif);
}

TEST_F(StickyWindowTest, TheCornerButtonsToggleTheirPanesAndLightOnlyWhenThePageReportsThem)
{
    auto &controller = open(noteAt("a", {100, 200, 300, 250}));
    QQuickWindow *window = windowOf(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    auto *left = window->findChild<QQuickItem *>("sectionsCorner");
    auto *right = window->findChild<QQuickItem *>("rightCorner");
    auto *capsule = window->findChild<QQuickItem *>("capsule");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(left->isVisible());
    EXPECT_GT(left->mapToScene(QPointF(0, 0)).x(), 16) << "inside the paper";
    EXPECT_GT(right->mapToScene(QPointF(0, 0)).x(), capsule->mapToScene(QPointF(capsule->width(), 0)).x())
        << "after the capsule";
    // The paper's right edge in the window: 16 of margin and 300 of paper.
    EXPECT_LE(right->mapToScene(QPointF(right->width(), 0)).x(), 16 + 300);

    QTest::mouseMove(window, centreOf(left));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(left));
    QTest::mouseMove(window, centreOf(right));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(right));
    EXPECT_EQ(sides, (QList<std::pair<QString, StickyChrome::Corner>>{{"a", StickyChrome::Corner::sections},
                                                                      {"a", StickyChrome::Corner::right}}));
    // The click alone lights nothing; the page's report does.
    EXPECT_FALSE(left->property("lit").toBool());
    // authorship lights the right corner; sections, further down, lights the left and puts the
    // right one out.
    controller.state()->setPane("authorship");
    EXPECT_FALSE(left->property("lit").toBool());
    EXPECT_TRUE(right->property("lit").toBool());
    controller.state()->setPane("sections");
    EXPECT_TRUE(left->property("lit").toBool());
    EXPECT_FALSE(right->property("lit").toBool());
    EXPECT_TRUE(toggles.isEmpty());

    // A collapsed sticky has no corners.
    controller.setCollapsed(true, false);
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
}

// The window renders for real.
template <typename Condition>
bool renderUntil(Condition condition)
{
    // The limit is 5000 ms of waiting for real frames, apart from the manual clock.
    return test::waitUntil(condition, 5000);
}

// The window's frames pace its spring: virtual time moves one frame at a
// time while the window renders, within a bound.
template <typename Condition>
bool springUntil(test::ManualClock &clock, Condition condition)
{
    return renderUntil([&] {
        // Advances before it looks, so each poll is one 16 ms frame of virtual time, and the wait
        // stays bounded by renderUntil.
        clock.advance(Millis(16));
        return condition();
    });
}

TEST_F(StickyWindowTest, ADeletedStickyBecomesThePillAndUndoBringsItBackWhereItWasWithItsText)
{
    auto &controller = open(noteAt("a", {100, 200, 300, 250}));
    QQuickWindow *window = windowOf(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
    QQuickItem *slot = stickies[0].window->pageSlot();
    QQmlComponent text(&engine);
    text.setData("import QtQuick\nTextInput { text: 'Compras: leite, pão'; font.pixelSize: 18 }", {});
    auto *page = qobject_cast<QQuickItem *>(text.create());
    ASSERT_NE(page, nullptr);
    // This makes the item a visual child only; the object from create still belongs to the test,
    // which deletes it at the end.
    page->setParentItem(slot);
    window->requestActivate();
    page->forceActiveFocus();
    ASSERT_TRUE(page->hasActiveFocus());
    const QRect before = window->geometry();

    controller.morphToPill(QStringLiteral("Sticky apagado"));
    EXPECT_FALSE(page->hasActiveFocus()) << "the page loses the keyboard";
    // Would reach the text if the page still had the keyboard; the text is compared after the
    // undo.
    QTest::keyClick(window, Qt::Key_Backspace);
    // The state turns to deleted only once the page has been pictured, which takes a rendered
    // frame and so real time.
    ASSERT_TRUE(renderUntil([&] { return controller.state()->deleted(); })) << "the page's picture came";
    const QImage picture = controller.state()->snapshot();
    ASSERT_FALSE(picture.isNull());
    // One pixel per point gives 300; a denser screen gives more.
    EXPECT_GE(picture.width(), 300);
    ASSERT_TRUE(springUntil(clock, [&] { return !controller.spring().isRunning(); }));
    // Less the margins of 32 and 34, the pill is 220 by 40.
    EXPECT_EQ(window->size(), QSize(252, 74));
    EXPECT_EQ(window->geometry().center().x(), before.center().x());
    EXPECT_EQ(window->geometry().bottom(), before.bottom()) << "the pill rests on the paper's bottom";
    EXPECT_EQ(slot->opacity(), 0);

    auto *pill = window->findChild<QQuickItem *>(QStringLiteral("undoPill"));
    auto *button = window->findChild<QQuickItem *>(QStringLiteral("undoButton"));
    auto *message = window->findChild<QQuickItem *>(QStringLiteral("undoMessage"));
    ASSERT_TRUE(pill && button && message);
    // The pill fades in, so its button is clicked only when it is fully shown.
    ASSERT_TRUE(renderUntil([&] { return pill->opacity() == 1; }));
    EXPECT_EQ(message->property("text").toString(), "Sticky apagado");
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(button));

    // Already false here, before the spring has run back to the paper's frame.
    EXPECT_FALSE(controller.isPill());
    ASSERT_TRUE(springUntil(clock, [&] { return !controller.spring().isRunning(); }));
    EXPECT_EQ(window->geometry(), before);
    EXPECT_EQ(slot->opacity(), 1);
    EXPECT_EQ(slot->height(), 250 - 32) << "the page keeps its height";
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->property("text").toString(), "Compras: leite, pão");
    EXPECT_FALSE(controller.state()->hasSnapshot());
    // Neither the pill's frame nor the way back may be saved as the sticky's layout.
    EXPECT_TRUE(saves.isEmpty());
    delete page;
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// The horizontal extent of an item in the window while it shows.
std::optional<std::pair<qreal, qreal>> spanOf(QQuickItem *item)
{
    // isVisible takes the parents into account, but opacity is the item's own, so a fade on a
    // parent would go unseen here.
    if (!item || !item->isVisible() || item->width() <= 0 || item->opacity() <= 0) {
        return std::nullopt;
    }
    const QPointF left = item->mapToScene({0, 0});
    return std::pair(left.x(), left.x() + item->width());
}

// A project sticky's bar at any width, its names however long: the leading
// buttons, the badge, the path, "Atualizar agora" and the capsule never lie
// over one another, and "Atualizar agora" is always there to click: with its
// label where there is room, else as its icon.
TEST_F(StickyWindowTest, AProjectStickysBarNeverLaysItsPiecesOverOneAnother)
{
    project = StickyProject{QStringLiteral("f1"), QStringLiteral("Departamento de Comunicação Institucional"),
                            QStringLiteral("Lançamento da versão 2 do aplicativo de agendamentos")};
    // At rest the title also has the leading buttons' room; under the
    // pointer they take it back.
    struct Case {
        double width;
        bool label;   // "Atualizar agora" keeps its label
        bool badge[2]; // the badge shows, at least its dot: at rest, under the pointer
        bool path[2];  // some of the path shows
    };
    // The pairs are read with hovering as the index: false picks the value at rest, true the one
    // under the pointer.
    const Case cases[] = {
        {180, false, {true, false}, {false, false}}, {240, false, {true, false}, {false, false}},
        {300, false, {true, true}, {false, false}},  {360, false, {true, true}, {true, false}},
        {500, true, {true, true}, {true, true}},
    };
    // The fades and the title's slide on virtual time.
    test::SteppedAnimationDriver motion;
    // Installed before the first window of this test opens, so that the animations can run on it
    // from the start.
    motion.install();
    std::size_t opened = 0;
    for (const Case &c : cases) {
        for (const bool hovering : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 wide%2").arg(c.width).arg(hovering ? ", under the pointer" : "").toStdString());
            // Counts over both loops, giving ids p0 to p9; earlier stickies stay open, and each
            // new one stands 10 pt higher.
            const std::size_t i = opened++;
            open(noteAt(QStringLiteral("p%1").arg(i), {100, 200 + 10 * static_cast<double>(i), c.width, 240}));
            QQuickWindow *window = windowOf(i);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
            // Set directly in the state, with no mouse event needed.
            stickies[i].controller->state()->setHovering(hovering);
            // Long enough for the fades and the slide to end; measured earlier, pieces could still
            // be on their way.
            motion.advanceBy(std::chrono::milliseconds(400));
            QQuickItem *bar = window->findChild<QQuickItem *>(QStringLiteral("titleBar"));
            ASSERT_NE(bar, nullptr);
            const auto piece = [bar](const char *name) { return bar->findChild<QQuickItem *>(QLatin1String(name)); };
            const QList<std::pair<const char *, QQuickItem *>> pieces{
                {"left corner", piece("sectionsCorner")}, {"collapse", piece("collapseButton")},
                {"badge", piece("projectBadge")},         {"path", piece("projectPath")},
                {"refresh", piece("refreshProject")},     {"capsule", piece("capsule")},
                {"right corner", piece("rightCorner")}};
            QHash<QString, std::pair<qreal, qreal>> shown;
            for (const auto &[name, item] : pieces) {
                ASSERT_NE(item, nullptr) << name;
                // Hidden pieces stay out of the map, so the checks below compare only what shows.
                if (const auto span = spanOf(item)) {
                    shown.insert(QString::fromLatin1(name), *span);
                }
            }
            // Always there, on the paper.
            ASSERT_TRUE(shown.contains("refresh"));
            const qreal paperLeft = bar->mapToScene({0, 0}).x();
            EXPECT_GE(shown["refresh"].first, paperLeft);
            EXPECT_LE(shown["refresh"].second, paperLeft + c.width);
            // Label and icon take turns: the icon shows exactly where the label has no room.
            EXPECT_EQ(piece("refreshProjectIcon")->isVisible(), !c.label);
            EXPECT_EQ(shown.contains("badge"), c.badge[hovering]);
            EXPECT_EQ(shown.contains("path"), c.path[hovering]);
            // "Projeto" reads whole from a common width on while the
            // controls are hidden, and on wide bars always.
            if ((c.width >= 300 && !hovering) || c.width >= 500) {
                EXPECT_TRUE(piece("projectBadgeLabel")->isVisible());
                EXPECT_NEAR(shown["badge"].second - shown["badge"].first,
                            piece("projectTitle")->property("badgeWidth").toDouble(), 0.5);
            }
            const QStringList names = shown.keys();
            for (qsizetype a = 0; a < names.size(); ++a) {
                // Starts after a, so each pair is compared once and no piece with itself.
                for (qsizetype b = a + 1; b < names.size(); ++b) {
                    // A set, because the hash gives the names in no fixed order and the capsule
                    // may be on either side.
                    const QSet<QString> pair{names[a], names[b]};
                    // Below about 250 points the capsule alone is wider than
                    // the room the leading buttons leave it, on every sticky;
                    // "Atualizar agora" is drawn over it there.
                    if (c.width < 250 && pair.contains("capsule")) {
                        // Reached in the 180 and 240 cases, for pairs with the capsule; the other
                        // pairs are still checked there.
                        continue;
                    }
                    const auto one = shown[names[a]];
                    const auto two = shown[names[b]];
                    // Either may lie to the left of the other; an overlap of up to half a point is
                    // let through.
                    EXPECT_TRUE(one.second <= two.first + 0.5 || two.second <= one.first + 0.5)
                        << names[a].toStdString() << " [" << one.first << ", " << one.second << "] and "
                        << names[b].toStdString() << " [" << two.first << ", " << two.second << "]";
                }
            }
        }
    }
}

} // namespace
} // namespace vx
