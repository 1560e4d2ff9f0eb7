/*
 * Drives the real main window with synthetic mouse and keyboard input, then checks the items on
 * screen and the calls recorded by the fakes behind it. The fixture fills the frame with projects
 * and notes, builds the view over the frame and the window over the view, and waits until the
 * window is exposed and active. Tests find items by object name or row title and read their
 * geometry in scene coordinates. Rows appear and move over several frames, so most lookups are
 * polled with waitUntil before anything is clicked or measured. Invitations run on a manual clock
 * and a stepped animation driver, so replies and fades advance only when the test says so.
 */
#include "fake_library_port.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "sharing/invite_list_model.h"
#include "sharing/invites_store.h"
#include "sharing/scripted_invites_api.h"
#include "support/manual_clock.h"
#include "support/stepped_animation_driver.h"
#include "mainwindow/main_window_view.h"
#include "mainwindow/note_drop_zone.h"
#include "mainwindow/quick_main_window.h"
#include "support/wait_until.h"
#include "ui/item_tree.h"

#include <QAccessible>
#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

QPoint centreOf(const QQuickItem *item)
{
    // Scene coordinates are also the window's own coordinates, which is what the QTest mouse
    // functions expect.
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The real main window with its sidebar over stand-ins for the controller
// and the application: two projects, a loose sticky and a board.
class LibrarySidebarUiTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, so tests can use main and its window without
    // checking them again.
    void SetUp() override
    {
        // Must come before the window is built, since its QML is loaded through this engine.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        test::FakeItemHost &host = frame.host;
        host.addFolder("p1", "Obra");
        host.addFolder("p2", "Equipe");
        // s1 is given no preview, so its row is titled "Nota s1". It lies inside p1 and is not
        // listed until Obra is expanded.
        host.addNote("s1").folderId = "p1";
        host.addNote("loose").preview = QStringLiteral("Plano de viagem");
        host.addNote("b1", NoteKind::board).preview = QStringLiteral("Mural");
        host.commit();

        view = std::make_unique<MainWindowView>(frame, QColor(Qt::lightGray), QColor(Qt::white));
        main = std::make_unique<QuickMainWindow>(engine, *view, frame.defaults);
        ASSERT_NE(main->window(), nullptr);
        main->window()->setGeometry(100, 100, 1100, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window()));
        // Key presses and active focus need an active window; the search test would never see its
        // field focused without this.
        main->window()->requestActivate();
        ASSERT_TRUE(test::waitUntil([&] { return main->window()->isActive(); }, 5000));
    }

    void TearDown() override
    {
        // The window was built over *view, so it has to go first. Both go before the frame and the
        // engine, which are destroyed later as members.
        main.reset();
        view.reset();
    }

    // item() may return an item that is hidden, so callers test isVisible() themselves where it
    // matters. Both lookups walk the tree anew on each call, which makes them fit for polling.
    QQuickItem *item(const QString &name) { return findItem(main->window()->contentItem(), name); }
    QQuickItem *shown(const QString &name) { return findShownItem(main->window()->contentItem(), name); }
    LibrarySidebarView &sidebar() { return *view->sidebar(); }

    // The shown row of an item in a list of the sidebar.
    QQuickItem *rowOf(const QString &list, const QString &title)
    {
        // Gives null when the list does not exist yet as well as when the row is missing, so it
        // can be polled from the start.
        return find(item(list), title);
    }

    // Depth first, parent before children: the first match wins.
    static QQuickItem *find(QQuickItem *under, const QString &title)
    {
        // A hidden item hides its whole subtree, so the search stops here; this also ends the
        // recursion for a null list.
        if (!under || !under->isVisible()) {
            return nullptr;
        }
        // The rowStyle property marks a list row. Without that test, another item with an equal
        // title property could be taken for the row.
        if (under->property("rowStyle").isValid() && under->property("title").toString() == title) {
            return under;
        }
        for (QQuickItem *child : under->childItems()) {
            if (QQuickItem *found = find(child, title)) {
                return found;
            }
        }
        return nullptr;
    }

    // A negative x in `at` means that no point was given. The ASSERT leaves only this helper: the
    // calling test is marked failed but runs on.
    void click(QQuickItem *target, Qt::KeyboardModifiers modifiers = {}, QPointF at = {-1, -1})
    {
        ASSERT_NE(target, nullptr);
        // With a gapAbove of 10 and a rowHeight of 30 the click lands at y = 10 + 15 = 25, the
        // middle of the line, whatever gap follows below. Targets without a rowHeight, such as
        // buttons, are clicked at their centre.
        if (at.x() < 0 && target->property("rowHeight").isValid()) {
            // A row's own line, not the gaps the list keeps above or below it.
            at = QPointF(target->width() / 2, target->property("gapAbove").toReal() + target->property("rowHeight").toReal() / 2);
        }
        const QPoint point = at.x() < 0 ? centreOf(target) : target->mapToScene(at).toPoint();
        QTest::mouseClick(main->window(), Qt::LeftButton, modifiers, point);
    }

    // Declaration order matters: members are destroyed in reverse, so the engine outlives the
    // window made from it, and port can only bind to frame.library_ once frame exists.
    QQmlEngine engine;
    test::SidebarFrame frame;
    test::FakeLibraryPort &port = frame.library_;
    std::unique_ptr<MainWindowView> view;
    std::unique_ptr<QuickMainWindow> main;
};

TEST_F(LibrarySidebarUiTest, TheStripButtonTogglesTheColumnAndTheCardMakesRoom)
{
    QQuickItem *card = item("contentCard");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return item("librarySidebar") != nullptr; }, 5000));
    // The sum is 268. With the column gone the card starts at 8, so it gains exactly the 260 of
    // the sidebar's width.
    EXPECT_DOUBLE_EQ(card->x(), 260 + 6 + 2) << "after the sidebar and its handle";
    EXPECT_DOUBLE_EQ(item("librarySidebar")->width(), 260);

    frame.model().setSidebarVisible(false);
    // The sidebar leaves the item tree altogether, rather than just being hidden, so no pointer to
    // it may be kept across this change.
    ASSERT_TRUE(test::waitUntil([&] { return item("librarySidebar") == nullptr; }, 5000));
    EXPECT_DOUBLE_EQ(card->x(), 8);
    QQuickItem *toggle = item("sidebarButton");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isEnabled());
    click(toggle);
    // The column was hidden through the model, so this call can only come from the button.
    EXPECT_TRUE(frame.calls.contains("toggleSidebar"));
}

TEST_F(LibrarySidebarUiTest, RowsExpandOpenWithModifiersAndTakeDroppedStickies)
{
    ASSERT_TRUE(test::waitUntil([&] { return rowOf("filesList", "Obra") != nullptr; }, 5000));
    QQuickItem *project = rowOf("filesList", "Obra");
    // The chevron toggles and never opens.
    click(findItem(project, "chevron"));
    // Expansion is kept in the model by project id, while opening goes through the port; the empty
    // call list shows that the click did not reach the row.
    EXPECT_TRUE(frame.model().expanded().contains("p1"));
    EXPECT_TRUE(port.calls.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return rowOf("filesList", "Nota s1") != nullptr; }, 5000))
        << "the project's sticky is listed under it";

    click(rowOf("filesList", "Plano de viagem"), Qt::ControlModifier);
    click(rowOf("filesList", "Mural"), Qt::ShiftModifier);
    click(rowOf("filesList", "Obra"));
    // Comparing the whole list checks the order too. Control is passed on as "ctrl", Shift becomes
    // "loose", and a plain click carries no suffix.
    EXPECT_EQ(port.calls, (QStringList{"open sticky:loose ctrl", "open board:b1 loose", "open project:p1"}));

    // A sticky dropped onto a project row moves into it; onto the loose zone, out again.
    QQuickItem *target = rowOf("filesList", "Equipe");
    ASSERT_NE(target, nullptr);
    // No drag is simulated: the zone is looked up from the scene point, as a drop would need, and
    // take() is then called directly with the note's id.
    NoteDropZone *zone = NoteDropZone::at(main->window()->contentItem(), QPointF(centreOf(target)));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->project(), "p2");
    EXPECT_TRUE(zone->take("loose"));
    EXPECT_FALSE(zone->take("nobody")) << "an unknown note is refused";
    QQuickItem *loose = shown("looseZone");
    ASSERT_NE(loose, nullptr);
    NoteDropZone *out = NoteDropZone::at(main->window()->contentItem(), QPointF(centreOf(loose)));
    ASSERT_EQ(out, loose);
    EXPECT_TRUE(out->take("s1"));
    // The refused id leaves no entry, so there are two moves only. The "-" stands for no project,
    // which is how s1 leaves p1.
    EXPECT_EQ(frame.host.calls, (QStringList{"moveNote loose p2", "moveNote s1 -"}));
}

TEST_F(LibrarySidebarUiTest, ThePinnedHeadingAndTheLooseZoneScrollWithTheRows)
{
    // Enough loose stickies for the list to scroll.
    for (int n = 0; n < 30; ++n) {
        // Padded to two digits, so 7 gives "Sticky 07" and the titles sort as text in the same
        // order as their numbers.
        frame.host.addNote(QStringLiteral("many%1").arg(n)).preview = QStringLiteral("Sticky %1").arg(n, 2, 10, QLatin1Char('0'));
    }
    frame.host.commit();
    // The heading exists only when something is pinned. Pinning p1 also puts Obra in the first
    // row, which is the row measured below.
    frame.model().editPins([](Pins &pins) {
        pins.items = {TabItem::project("p1")};
        pins.save();
    });
    ASSERT_TRUE(test::waitUntil([&] { return shown("pinnedHeading") != nullptr; }, 5000));
    QQuickItem *list = item("filesList");
    ASSERT_NE(list, nullptr);
    // Heading, rows and zone need not share a parent, so their edges are compared in scene
    // coordinates.
    const auto top = [](const QQuickItem *it) { return it->mapToScene(QPointF(0, 0)).y(); };
    const auto bottom = [](const QQuickItem *it) { return it->mapToScene(QPointF(0, it->height())).y(); };
    QQuickItem *heading = shown("pinnedHeading");
    QQuickItem *first = rowOf("filesList", "Obra");
    ASSERT_NE(first, nullptr);
    EXPECT_GE(top(heading), top(list)) << "the heading is inside the list's view";
    EXPECT_LE(bottom(heading), top(first) + first->property("gapAbove").toReal()) << "and above the first row";

    // At the end of the list the zone lies just below the last row, inside the view.
    const auto lastRow = [&]() -> QQuickItem * {
        // A ListView's delegates are children of its contentItem. It creates them only around the
        // visible part, so the last row is not found until the list has been scrolled near its
        // end.
        const QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *row : content->childItems()) {
            if (row->isVisible() && row->property("index").toInt() == list->property("count").toInt() - 1) {
                return row;
            }
        }
        return nullptr;
    };
    // Scrolled down as far as the view goes; sizes of rows not yet made are
    // estimates, so this settles over a few frames.
    const auto scrollToEnd = [&] {
        // With an origin of 0, a content height of 1000, a bottom margin of 80 and a view 500
        // high, the end is 580. The origin is added because a ListView may move it away from 0 as
        // its size estimates change.
        const qreal end = list->property("originY").toReal() + list->property("contentHeight").toReal()
            + list->property("bottomMargin").toReal() - list->height();
        list->setProperty("contentY", end);
    };
    // Scrolls again on each poll, because the end computed a moment ago is out of date once new
    // rows have replaced the estimates.
    ASSERT_TRUE(test::waitUntil([&] { scrollToEnd(); return lastRow() && bottom(lastRow()) <= bottom(list); }, 5000));
    QQuickItem *last = lastRow();
    QQuickItem *loose = shown("looseZone");
    ASSERT_NE(loose, nullptr);
    // The zone starts where the last row's line ends: a row at 100 with a gap of 1 and a line of
    // 30 puts it at 131. Half a pixel is allowed for rounding.
    EXPECT_NEAR(top(loose), top(last) + last->property("gapAbove").toReal() + last->property("rowHeight").toReal(), 0.5);
    EXPECT_EQ(loose->height(), 80);
    EXPECT_LE(bottom(loose), bottom(list));
    EXPECT_LT(top(heading), top(list)) << "the heading went up with the first rows";
    EXPECT_EQ(NoteDropZone::at(main->window()->contentItem(), QPointF(centreOf(loose))), loose);
    // An empty project is what tells the loose zone from a project row's zone.
    EXPECT_TRUE(static_cast<NoteDropZone *>(loose)->project().isEmpty());
}

// The rows a list shows, top to bottom: each row's title and its line.
struct ShownRow {
    QString title;
    // Scene coordinates of the row's line alone, without the gaps around it.
    double top = 0;
    double bottom = 0;
};

QList<ShownRow> shownRows(QQuickItem *list)
{
    QList<ShownRow> rows;
    // The order of childItems() says nothing about position on screen, hence the sort by top at
    // the end.
    const QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *row : content->childItems()) {
        // Children without a rowHeight are not rows, and hidden delegates are not on show; either
        // would spoil the comparison of titles.
        if (!row->isVisible() || !row->property("rowHeight").isValid()) {
            continue;
        }
        const double top = row->mapToScene(QPointF(0, row->property("gapAbove").toReal())).y();
        rows.append({row->property("title").toString(), top, top + row->property("rowHeight").toReal()});
    }
    std::sort(rows.begin(), rows.end(), [](const ShownRow &a, const ShownRow &b) { return a.top < b.top; });
    return rows;
}

// No two rows share a line, and each row is listed once.
::testing::AssertionResult laidOutOnce(const QList<ShownRow> &rows)
{
    // Needs the rows sorted by top, as shownRows() returns them, since only neighbours are
    // compared. An empty list passes, so callers check the expected titles separately.
    QStringList seen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (seen.contains(rows[i].title)) {
            return ::testing::AssertionFailure() << "\"" << rows[i].title.toStdString() << "\" is listed twice";
        }
        seen << rows[i].title;
        // Half a pixel of slack absorbs rounding. After a row ending at 100, a top of 99.4 counts
        // as overlap and 99.6 does not; in the gap test below, 110.4 still passes and 110.6 fails.
        if (i > 0 && rows[i].top < rows[i - 1].bottom - 0.5) {
            return ::testing::AssertionFailure() << "\"" << rows[i].title.toStdString() << "\" is drawn over \""
                                                 << rows[i - 1].title.toStdString() << "\"";
        }
        // One pixel between rows, ten at the end of the pinned section.
        if (i > 0 && rows[i].top > rows[i - 1].bottom + 10.5) {
            return ::testing::AssertionFailure() << "a gap of " << rows[i].top - rows[i - 1].bottom << " above \""
                                                 << rows[i].title.toStdString() << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// Global because Qt's message handler is a plain function pointer and cannot capture a test's
// locals.
QStringList g_qmlWarnings;

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Messages of other types are dropped while this handler is installed.
    if (type == QtWarningMsg) {
        g_qmlWarnings << message;
    }
}

// From one project to all of them and back, and with a project deleted, the
// files pane lays its rows out one under the other, each once, without the
// layout feeding on itself.
TEST_F(LibrarySidebarUiTest, RowsStayOneUnderTheOtherWhenTheScopeChangesAndAProjectGoes)
{
    for (int n = 0; n < 6; ++n) {
        frame.host.addNote(QStringLiteral("o%1").arg(n)).folderId = "p1";
    }
    frame.host.commit();
    // With p1 focused the pane starts out scoped to that project, so the first toggleScope()
    // widens it to everything and the second narrows it again.
    port.focused = "p1";
    sidebar().refresh();
    QQuickItem *list = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { list = item("filesList"); return list && rowOf("filesList", "Nota o5"); }, 5000));
    g_qmlWarnings.clear();
    // From here until the old handler is put back, results are kept in variables and no ASSERT is
    // used: an early return would leave the handler installed for later tests.
    const QtMessageHandler before = qInstallMessageHandler(keepWarnings);
    // True once the titles match exactly, in order. After five seconds it gives false instead of
    // failing the test, so the outcome can be judged later.
    const auto settled = [&](const QStringList &titles) {
        return test::waitUntil([&] {
            QStringList shown;
            for (const ShownRow &row : shownRows(list)) {
                shown << row.title;
            }
            return shown == titles;
        }, 5000);
    };
    QStringList scoped{"Obra"};
    for (int n = 0; n < 6; ++n) {
        scoped << QStringLiteral("Nota o%1").arg(n);
    }
    scoped << "Nota s1";

    sidebar().toggleScope();
    const bool all = settled({"Equipe", "Obra", "Mural", "Plano de viagem"});
    // Positions are copied at once, since the next toggle rearranges the same delegates.
    const QList<ShownRow> allRows = shownRows(list);
    sidebar().toggleScope();
    const bool back = settled(scoped);
    const QList<ShownRow> backRows = shownRows(list);
    sidebar().toggleScope();
    // Only waits for a known starting point before the removal; this same list was already judged
    // through `all`.
    settled({"Equipe", "Obra", "Mural", "Plano de viagem"});
    // The project goes and its own sticky stays, loose.
    frame.host.notes.apply(NoteEvent{NoteEvent::FolderRemoved{"p2"}});
    // Zeta has no folderId and so is listed among the loose stickies, after "Plano de viagem",
    // while Equipe disappears.
    Note own;
    own.id = "zeta";
    own.color = "yellow";
    own.role = "owner";
    own.preview = QStringLiteral("Zeta");
    own.updatedAt = 1000;
    frame.host.notes.apply(NoteEvent{NoteEvent::Upsert{own}});
    sidebar().refresh();
    const bool gone = settled({"Obra", "Mural", "Plano de viagem", "Zeta"});
    const QList<ShownRow> goneRows = shownRows(list);
    // Rows that change places: each delegate still stands for its own row.
    Note renamed = *frame.host.store().note("loose");
    // Keeps the id, so the upsert changes the existing note instead of adding one. The board Mural
    // still stands ahead of the loose stickies, which is why "Abacate" is expected after it.
    renamed.preview = QStringLiteral("Abacate");
    renamed.updatedAt = 2000;
    frame.host.notes.apply(NoteEvent{NoteEvent::Upsert{renamed}});
    sidebar().refresh();
    const bool moved = settled({"Obra", "Mural", "Abacate", "Zeta"});
    QStringList stale;
    const QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *row : content->childItems()) {
        if (!row->isVisible() || !row->property("rowHeight").isValid()) {
            continue;
        }
        const int index = row->property("index").toInt();
        const QString title = row->property("title").toString();
        // Compares what the delegate displays with what the model holds at the delegate's index.
        // value() gives an empty row for an index out of range, so a delegate left over past the
        // end is reported too.
        if (sidebar().files()->rows().value(index).title != title) {
            stale << QStringLiteral("%1 at %2").arg(title).arg(index);
        }
    }
    // Restored before the first expectation, so failures below are reported with normal logging.
    qInstallMessageHandler(before);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(stale.isEmpty()) << stale.join(", ").toStdString();

    EXPECT_TRUE(all);
    EXPECT_TRUE(laidOutOnce(allRows));
    EXPECT_TRUE(back);
    EXPECT_TRUE(laidOutOnce(backRows));
    QStringList goneTitles;
    for (const ShownRow &row : goneRows) {
        goneTitles << QStringLiteral("%1@%2").arg(row.title).arg(row.top);
    }
    EXPECT_TRUE(gone) << goneTitles.join(", ").toStdString();
    EXPECT_TRUE(laidOutOnce(goneRows));
    // Only binding loops fail the test; other warnings are tolerated but are printed along with a
    // failure.
    EXPECT_TRUE(g_qmlWarnings.filter(QStringLiteral("Binding loop")).isEmpty()) << g_qmlWarnings.join('\n').toStdString();
}

TEST_F(LibrarySidebarUiTest, SearchListsMatchesAndReturnOpensTheFirst)
{
    ASSERT_TRUE(test::waitUntil([&] { return item("mode1") != nullptr; }, 5000));
    click(item("mode1"));
    ASSERT_TRUE(test::waitUntil([&] { return item("searchField") != nullptr; }, 5000));
    QQuickItem *field = item("searchField");
    // Keys are sent to the window, which passes them to the focused item, so letters typed before
    // this point would be lost.
    ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }, 5000)) << "the field takes the keyboard";
    for (const char c : QByteArray("plano")) {
        QTest::keyClick(main->window(), c);
    }
    EXPECT_EQ(frame.model().searchQuery(), "plano");
    // The query is lower case and the title starts with a capital, so matching ignores case.
    ASSERT_TRUE(test::waitUntil([&] { return rowOf("searchRows", "Plano de viagem") != nullptr; }, 5000));
    // No row was selected: Return alone opens the first match.
    QTest::keyClick(main->window(), Qt::Key_Return);
    EXPECT_EQ(port.calls, QStringList{"open sticky:loose"});

    // No title contains "zz", so nothing matches, whatever text the field still held after Return.
    for (const char c : QByteArray("zz")) {
        QTest::keyClick(main->window(), c);
    }
    ASSERT_TRUE(test::waitUntil([&] { QQuickItem *none = item("nothingFound"); return none && none->isVisible(); }, 5000));
    click(item("clearSearch"));
    EXPECT_EQ(frame.model().searchQuery(), "");
}

TEST_F(LibrarySidebarUiTest, PinnedPaneExplainsOrListsThePins)
{
    ASSERT_TRUE(test::waitUntil([&] { return item("mode2") != nullptr; }, 5000));
    click(item("mode2"));
    // Nothing is pinned yet, so the pane shows its explanation in place of a list.
    ASSERT_TRUE(test::waitUntil([&] { QQuickItem *empty = item("pinnedEmpty"); return empty && empty->isVisible(); }, 5000));
    frame.model().editPins([](Pins &pins) {
        pins.items = {TabItem::project("p1"), TabItem::sticky("loose")};
        pins.save();
    });
    ASSERT_TRUE(test::waitUntil([&] { return rowOf("pinnedList", "Plano de viagem") != nullptr; }, 5000));
    // The last row dragged above the first.
    QQuickItem *last = rowOf("pinnedList", "Plano de viagem");
    QQuickItem *first = rowOf("pinnedList", "Obra");
    ASSERT_NE(first, nullptr);
    const QPoint from = centreOf(last);
    // Four pixels below the top edge of the first row, so that the drop counts as before that row
    // and not after it.
    const QPoint to = first->mapToScene(QPointF(first->width() / 2, 4)).toPoint();
    QTest::mousePress(main->window(), Qt::LeftButton, {}, from);
    // A drag starts only after the pointer has moved some distance with the button down, so the
    // way is covered in eight moves. From y = 120 to y = 40 they go 110, 100 and so on, and the
    // last one lands exactly on the target.
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(main->window(), from + (to - from) * step / 8);
    }
    QTest::mouseRelease(main->window(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(test::waitUntil([&] { return frame.model().pins().items.first() == TabItem::sticky("loose"); }, 5000));
    // A second Pins read from the same defaults shows that the new order was saved, not just held
    // by the model.
    EXPECT_EQ(Pins(frame.defaults).items, (QList<TabItem>{TabItem::sticky("loose"), TabItem::project("p1")}));
}

// The files pane's invitations, in the sharing views the application gives
// the sidebar: a heading with their count, then one row each, answered from
// the row; a refused answer brings the row back.
TEST_F(LibrarySidebarUiTest, InvitationsShowWithTheirCountAndAreAnsweredFromTheirRows)
{
    // Scripted replies wait on this clock, so a request stays pending until clock.advance() covers
    // its delay.
    test::ManualClock clock;
    auto api = std::make_shared<test::ScriptedInvitesAPI>(clock);
    InvitesStore store(api);
    QStringList failures;
    // Called when a row is answered. The task outlives this call while it awaits the reply, so the
    // invite is copied; store and failures are locals of the test and are captured by reference.
    // An API error ends up as its user-facing text in failures.
    InviteListModel invites(store, [&store, &failures](const PendingInvite &invite, bool accept) {
        spawn(lcApp(), "answer", [&store, &failures, invite, accept]() -> QCoro::Task<> {
            try {
                co_await store.answer(invite, accept);
            } catch (const APIError &error) {
                failures << error.userMessage();
            }
        });
    });
    QQmlComponent row(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/InviteRow.qml")));
    QQmlComponent badge(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/InviteBadge.qml")));
    ASSERT_TRUE(row.isReady()) << row.errorString().toStdString();
    ASSERT_TRUE(badge.isReady()) << badge.errorString().toStdString();
    // The sidebar belongs to the fixture and outlives these locals, so the pointers handed over
    // here are taken back at the end of the test.
    sidebar().setInvites(&invites);
    sidebar().setInviteViews(&row, &badge);
    // The rows' fades on virtual time.
    test::SteppedAnimationDriver fades;
    // From now on animations move only through advanceBy(), independently of the clock that
    // releases the replies.
    fades.install();
    // Hides the fixture's member of the same name. Grabbing the window renders a frame, which
    // brings layout up to date before the lookup, since the test does not wait for ordinary frames
    // here.
    const auto shown = [this](const QString &name, QQuickItem *under = nullptr) {
        main->window()->grabWindow();
        return findShownItem(under ? under : main->window()->contentItem(), name);
    };
    // A row as it shows now; a row fading out is on its way out.
    const auto rowAt = [&](int index) -> QQuickItem * {
        QQuickItem *list = shown("inviteRows");
        QQuickItem *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
        for (QQuickItem *child : content ? content->childItems() : QList<QQuickItem *>{}) {
            // While a row fades out, the row moving into its place can carry the same object name,
            // so opacity decides which of the two is meant.
            if (child->objectName() == QStringLiteral("invite:%1").arg(index) && child->opacity() > 0.5) {
                return child;
            }
        }
        return nullptr;
    };
    const auto count = [&] {
        // The badge sits in a loader, whose item is the loaded view. The -1 tells "nothing loaded"
        // from a count of zero. The section must be showing, or there is no loader to read from.
        QQuickItem *loaded = shown("inviteBadge")->property("item").value<QQuickItem *>();
        return loaded ? loaded->property("count").toInt() : -1;
    };
    ASSERT_TRUE(test::waitUntil([&] { return item("filesList") != nullptr; }, 5000));
    EXPECT_EQ(shown("invitations"), nullptr);

    PendingInvite festa;
    festa.id = QStringLiteral("n1");
    festa.title = QStringLiteral("Festa");
    festa.inviterName = QStringLiteral("Bruno");
    // Festa is the newer invitation, 2 against 1, and therefore takes row 0, although both are
    // applied one after the other.
    festa.createdAt = 2;
    PendingInvite obra = festa;
    obra.kind = InviteKind::folder;
    obra.id = QStringLiteral("f1");
    obra.title = QStringLiteral("Reforma");
    obra.createdAt = 1;
    store.apply(NoteEvent{NoteEvent::InviteUpsert{festa}});
    store.apply(NoteEvent{NoteEvent::InviteUpsert{obra}});
    ASSERT_NE(shown("invitations"), nullptr);
    EXPECT_EQ(count(), 2);
    QAccessibleInterface *spoken =
        QAccessible::queryAccessibleInterface(shown("inviteBadge")->property("item").value<QQuickItem *>());
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), "2 convites");
    QQuickItem *first = shown("invite:0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shown("inviteTitle", first)->property("text").toString(), "Festa");
    EXPECT_EQ(shown("inviteSubtitle", first)->property("text").toString(), "Nota de Bruno");
    EXPECT_EQ(first->property("accessibleName").toString(), "Bruno convidou você para o sticky “Festa”.");
    EXPECT_EQ(first->width(), shown("inviteRows")->width()) << "as wide as the pane's column";

    // Another person's title and name are shown as typed, markup and all.
    const qreal plainWidth = shown("inviteTitle", first)->property("contentWidth").toReal();
    PendingInvite marked = festa;
    marked.title = QStringLiteral("<b>Festa</b>");
    marked.inviterName = QStringLiteral("<i>Bruno</i>");
    // The id is the same, so the existing row is updated in place and `first` still points to it.
    store.apply(NoteEvent{NoteEvent::InviteUpsert{marked}});
    EXPECT_EQ(shown("inviteSubtitle", first)->property("text").toString(), "Nota de <i>Bruno</i>");
    EXPECT_GT(shown("inviteTitle", first)->property("contentWidth").toReal(), plainWidth * 1.8) << "tags shown";
    // Row 1 reads "Projeto de Bruno", which is longer than "Nota de Bruno". The marked subtitle
    // can only be wider if its tags are drawn.
    EXPECT_GT(shown("inviteSubtitle", first)->property("contentWidth").toReal(),
              shown("inviteSubtitle", shown("invite:1"))->property("contentWidth").toReal())
        << "tags shown";
    store.apply(NoteEvent{NoteEvent::InviteUpsert{festa}});

    // Accepted: the row fades out at once.
    api->replies.push_back({100ms, std::nullopt});
    // The reply has to be queued before the click, because the click sends the request straight
    // away.
    click(shown("inviteAccept", first));
    EXPECT_EQ(api->answersSent, QStringList{"accept note/n1"});
    // The count drops while the reply is still pending: an answered invitation is taken off the
    // list without waiting for the service.
    EXPECT_EQ(count(), 1);
    EXPECT_LT(first->opacity(), 1.0) << "fading";
    // Runs the fade to its end, after which Reforma has moved up to row 0. The reply itself is
    // released by the clock further down.
    fades.advanceBy(500ms);
    EXPECT_EQ(shown("inviteTitle", rowAt(0))->property("text").toString(), "Reforma");
    EXPECT_EQ(shown("inviteSubtitle", rowAt(0))->property("text").toString(), "Projeto de Bruno");
    clock.advance(100ms);

    // Refused: the section goes with its last row, and comes back with it.
    api->replies.push_back({100ms, APIError::server(500, "internal", "o servidor caiu")});
    QQuickItem *decline = shown("inviteDecline", rowAt(0));
    ASSERT_NE(decline, nullptr);
    // The button's own signal: under the stepped animation driver a second
    // pointer click after the displacement does not reach the moved row.
    QMetaObject::invokeMethod(decline, "clicked");
    // The second request has gone out and its reply is still 100 ms away, yet the section has
    // already closed.
    EXPECT_EQ(api->answersSent.size(), 2);
    EXPECT_EQ(shown("invitations"), nullptr);
    // Back over the socket before the service replied: the row is busy.
    store.apply(NoteEvent{NoteEvent::InviteUpsert{obra}});
    // The invitation is listed again but its answer is still on the way, so its buttons stay
    // disabled until the reply arrives.
    EXPECT_FALSE(shown("inviteAccept", rowAt(0))->isEnabled());
    clock.advance(100ms);
    EXPECT_TRUE(shown("inviteAccept", rowAt(0))->isEnabled());
    EXPECT_EQ(count(), 1);
    // The accepted invitation added nothing. The server's text reaches the user with a capital and
    // a full stop added.
    EXPECT_EQ(failures, QStringList{"O servidor caiu."});

    // Views and model are detached while they still exist; the window is destroyed only in
    // TearDown, after these locals are gone.
    sidebar().setInviteViews(nullptr, nullptr);
    sidebar().setInvites(nullptr);
    fades.uninstall();
}

} // namespace
} // namespace vx
