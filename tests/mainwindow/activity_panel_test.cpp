/*
 * Checks the side panel that shows recent activity and a project's stickies, first its plain rules
 * and then the whole panel. The panel is driven from outside: tests edit the tabs, advance a
 * manual clock and answer or fail the requests that a fake service has recorded. They then read
 * the panel's rows and messages, count the requests, or look at what it asked its port to open.
 * Nothing runs by itself, so a request stays pending until the test answers it, and time passes
 * only through advance.
 */
#include "fake_item_host.h"
#include "library/activity_feed.h"
#include "mainwindow/activity_panel_model.h"
#include "mainwindow/activity_panel_rules.h"
#include "support/fake_activity_search_api.h"
#include "support/fixed_date_texts.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeActivitySearchAPI;
using namespace ActivityPanelRules;

// Builds a window with one active tab. The position is taken unchecked, so that tests can point it
// outside the history.
MainTabs showing(QList<TabItem> history, qint64 position)
{
    MainTabs tabs;
    // A fresh MainTabs may bring tabs of its own; the tests need exactly one.
    tabs.tabs.clear();
    MainTab tab = MainTab::fresh();
    tab.history = std::move(history);
    tab.position = position;
    tabs.tabs << tab;
    tabs.activeId = tab.id;
    return tabs;
}

// The default event is an edit of note n1 by somebody else, so its row opens the sticky n1. Tests
// change only what they are about.
ActivityItem event(const QString &id, qint64 at, ActivityItem::Kind kind = ActivityItem::Kind::edited)
{
    ActivityItem item;
    item.id = id;
    item.kind = kind;
    item.actor = {"u2", "Ana Lima", QStringLiteral("#3366FF"), false};
    item.note = ActivityItem::NoteRef{"n1", "Plano", "note", std::nullopt};
    item.at = at;
    return item;
}

QStringList keys(const QList<ActivityPanelRow> &rows)
{
    QStringList result;
    for (const auto &row : rows) {
        result << row.key;
    }
    return result;
}

// The panel over a real notes store, the fake service and virtual time.
struct PanelWorld : ActivityPanelPort {
    // The order of these members matters. Each is built from those above it, and the panel,
    // declared last, is destroyed first, while the model, feed and clock it refers to still exist.
    test::MemoryDefaults defaults;
    MainWindowModel model{defaults, showing({TabItem::sticky("s1")}, 0)};
    test::FakeItemHost host{model};
    std::shared_ptr<FakeActivitySearchAPI> api = std::make_shared<FakeActivitySearchAPI>();
    ActivityFeed feed{api};
    // 2023-11-14 22:13:20 UTC.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    bool seen = true;
    QStringList opened;
    std::unique_ptr<ActivityPanelModel> panel;

    const NotesStore &store() const override { return host.notes; }
    // Only records the request and leaves the tabs as they are, so opening something in a test
    // does not change the panel's target.
    void open(const TabItem &item, bool newTab) override
    {
        opened << item.dragString() + (newTab ? " new" : " here");
    }
    bool windowSeen() const override { return seen; }

    // The panel is made on demand, so a test can choose whether the activity is already visible
    // when it starts. The fixed language and UTC keep day groups and texts the same on any
    // machine.
    ActivityPanelModel &make()
    {
        panel = std::make_unique<ActivityPanelModel>(
            model, feed, *this, clock,
            ActivityPanelModel::Texts{std::make_shared<test::FixedDateTexts>(), QLocale(QStringLiteral("pt_BR")),
                                      QTimeZone::utc()});
        return *panel;
    }
    // Answered calls stay in the count, so it only grows, and the newest call has index requests()
    // - 1.
    std::size_t requests() const { return api->activityCalls.size(); }
};

// The target comes from the tab alone, so a note missing from the store still has one; the project
// needs the store and is then empty. A position outside the history, such as 1 or -1 with a single
// item, gives neither.
TEST(ActivityPanelRules, TargetAndProjectFollowTheActiveTabsCurrentItem)
{
    test::MemoryDefaults defaults;
    MainWindowModel model{defaults, MainTabs()};
    test::FakeItemHost host{model};
    host.addFolder("p", "Obra");
    host.addNote("inP").folderId = QStringLiteral("p");
    host.addNote("boardInP", NoteKind::board).folderId = QStringLiteral("p");
    host.addNote("loose");
    host.commit();
    const struct {
        const char *name;
        MainTabs tabs;
        std::optional<ActivityTarget> target;
        std::optional<QString> project;
    } cases[] = {
        {"a sticky in a project", showing({TabItem::sticky("inP")}, 0), ActivityTarget::note("inP"), "p"},
        {"a board in a project is a note", showing({TabItem::board("boardInP")}, 0), ActivityTarget::note("boardInP"),
         "p"},
        {"a project", showing({TabItem::project("p")}, 0), ActivityTarget::folder("p"), "p"},
        {"a sticky in no project", showing({TabItem::sticky("loose")}, 0), ActivityTarget::note("loose"),
         std::nullopt},
        {"a note the store does not know", showing({TabItem::sticky("gone")}, 0), ActivityTarget::note("gone"),
         std::nullopt},
        {"the position past the history", showing({TabItem::sticky("inP")}, 1), std::nullopt, std::nullopt},
        {"a negative position", showing({TabItem::sticky("inP")}, -1), std::nullopt, std::nullopt},
        {"an empty tab", showing({}, 0), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(target(c.tabs), c.target);
        EXPECT_EQ(projectId(c.tabs, host.notes), c.project);
    }
}

// The notes that must stay out carry time 20, above the listed ones, so any that slipped through
// would come first. Equal times are settled by the greater id, which puts tieB before tieA.
TEST(ActivityPanelRules, AProjectListsItsOwnStickiesNewestFirst)
{
    test::MemoryDefaults defaults;
    MainWindowModel model{defaults, MainTabs()};
    test::FakeItemHost host{model};
    Folder &project = host.addFolder("p", "Obra");
    project.motherNoteId = QStringLiteral("mother");
    project.mapNoteId = QStringLiteral("map");
    project.aggregateNoteIds = {QStringLiteral("agg")};
    host.addFolder("q", "Outra");
    const auto note = [&](const char *id, qint64 at, const char *folder, NoteKind kind = NoteKind::note) {
        Note &added = host.addNote(id, kind);
        added.contentUpdatedAt = at;
        // A null folder leaves the note in no project.
        if (folder) {
            added.folderId = QString::fromLatin1(folder);
        }
    };
    note("old", 1, "p");
    note("new", 9, "p");
    note("tieA", 5, "p");
    note("tieB", 5, "p");
    note("mother", 20, "p");
    note("map", 20, "p");
    note("agg", 20, "p");
    note("board", 20, "p", NoteKind::board);
    note("elsewhere", 20, "q");
    note("loose", 20, nullptr);
    host.commit();
    const auto ids = [&](const QString &projectId) {
        QStringList result;
        for (const Note &listed : projectStickies(projectId, host.notes)) {
            result << listed.id;
        }
        return result;
    };
    EXPECT_EQ(ids("p"), (QStringList{"new", "tieB", "tieA", "old"}));
    // A project the store lacks hides nothing of the notes that name it.
    host.addNote("orphan").folderId = QStringLiteral("unknown");
    host.commit();
    EXPECT_EQ(ids("unknown"), QStringList{"orphan"});
    // Only boards and hidden notes: nothing to list.
    Folder &bare = host.addFolder("bare", "Vazio");
    bare.motherNoteId = QStringLiteral("bareMother");
    note("bareMother", 1, "bare");
    note("bareBoard", 1, "bare", NoteKind::board);
    host.commit();
    EXPECT_TRUE(ids("bare").isEmpty());
    EXPECT_EQ(stickiesBody(true, false), StickiesBody::noStickies);
}

// The first condition that holds decides, in this order: no target, items present, loading,
// offline. Items therefore stay on screen during a refresh or without a connection, and a first
// load is blank even when offline.
TEST(ActivityPanelRules, BodiesAndTheOfflineLabel)
{
    const struct {
        const char *name;
        bool target, items, loading, offline;
        ActivityBody body;
    } bodies[] = {
        {"no target", false, true, true, true, ActivityBody::nothingToShow},
        {"items", true, true, true, true, ActivityBody::list},
        {"first page loading", true, false, true, false, ActivityBody::blank},
        {"loading while offline", true, false, true, true, ActivityBody::blank},
        {"offline and empty", true, false, false, true, ActivityBody::offline},
        {"empty (also a 404)", true, false, false, false, ActivityBody::nothingYet},
    };
    for (const auto &c : bodies) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(activityBody(c.target, c.items, c.loading, c.offline), c.body);
    }
    // The label needs all three: the activity tab and both flags. Each line after this one takes
    // one of them away.
    EXPECT_TRUE(offlineLabelShown(RightPanelTab::activity, true, true));
    EXPECT_FALSE(offlineLabelShown(RightPanelTab::stickies, true, true));
    EXPECT_FALSE(offlineLabelShown(RightPanelTab::activity, true, false));
    EXPECT_FALSE(offlineLabelShown(RightPanelTab::activity, false, true));
}

// A note wins over a folder, and its kind text decides between board and sticky. An event with
// neither opens nothing, and neither does a deletion, although it still names its note. Other
// modifiers beside Ctrl do not matter.
TEST(ActivityPanelRules, RowsOpenTheirItemWithCtrlForANewTab)
{
    ActivityItem board = event("b", 1);
    board.note->kind = QStringLiteral("board");
    ActivityItem project = event("p", 1);
    project.note.reset();
    project.folder = ActivityItem::FolderRef{"f", "Obra"};
    ActivityItem nothing = event("x", 1);
    nothing.note.reset();
    EXPECT_EQ(opens(event("s", 1)), TabItem::sticky("n1"));
    EXPECT_EQ(opens(board), TabItem::board("n1"));
    EXPECT_EQ(opens(project), TabItem::project("f"));
    EXPECT_EQ(opens(nothing), std::nullopt);
    EXPECT_EQ(opens(event("d", 1, ActivityItem::Kind::deleted)), std::nullopt);
    EXPECT_TRUE(opensNewTab(Qt::ControlModifier));
    EXPECT_TRUE(opensNewTab(Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(opensNewTab(Qt::AltModifier));
    EXPECT_FALSE(opensNewTab(Qt::ShiftModifier | Qt::MetaModifier));
}

// The offset is subtracted, so dragging to the left widens the panel: 300 and -50 give 350. Beyond
// the limits the width stops: 300 + 500 = 800 becomes 420.
TEST(ActivityPanelRules, TheHandleKeepsTheWidthBetween260And420)
{
    EXPECT_EQ(draggedWidth(300, -50), 350);
    EXPECT_EQ(draggedWidth(300, 20), 280);
    EXPECT_EQ(draggedWidth(300, -500), 420);
    EXPECT_EQ(draggedWidth(300, 500), 260);
}

// Each piece keeps the spaces that follow it, so the pieces joined together give the sentence
// unchanged. A space at the start of a run stands alone and is not joined to the word before it,
// which may have another weight. Asterisks in a title are plain text.
TEST(ActivityPanelRules, SentencesWrapAsWordsOfTheirRunsWeight)
{
    const QList<TextRun> pieces = words({{"Ana Lima", true}, {" fez edições em ", false}, {"*Plano*  A", false}});
    const QList<TextRun> expected = {{"Ana ", true},   {"Lima", true},   {" ", false},  {"fez ", false},
                                     {"edições ", false}, {"em ", false}, {"*Plano*  ", false}, {"A", false}};
    EXPECT_EQ(pieces, expected);
}

// The fixture is itself the panel's world and port. It starts with sticky s1 in the active tab and
// gives that note a project, so both views have something to show.
struct ActivityPanelTest : ::testing::Test, PanelWorld {
    void SetUp() override
    {
        host.addFolder("p", "Obra");
        host.addNote("s1").folderId = QStringLiteral("p");
        host.commit();
    }
    // Answers the request with this index, counted from 0. A next value means that there is a
    // further page.
    void answer(std::size_t call, QList<ActivityItem> items, std::optional<QString> next = std::nullopt)
    {
        api->answer(call, {std::move(items), std::move(next)});
    }
};

// The wait is counted from the end of a refresh, so a slow answer never leads to two requests at
// once. The first answer comes at 90 s, which puts the second request at 150 s. That one is
// answered at 270 s, and the third follows at 330 s.
TEST_F(ActivityPanelTest, TheLoopShowsAtOnceThenRefreshesAMinuteAfterEachRefreshEnds)
{
    model.setActivityVisible(true);
    make();
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(api->activityCalls[0].target, ActivityTarget::note("s1"));
    clock->advance(90s);
    // The minute starts when the first answer arrives.
    EXPECT_EQ(requests(), 1u);
    answer(0, {event("a", 1)});
    clock->advance(59s);
    EXPECT_EQ(requests(), 1u);
    clock->advance(1s);
    ASSERT_EQ(requests(), 2u);
    clock->advance(120s);
    EXPECT_EQ(requests(), 2u);
    answer(1, {event("a", 1)});
    clock->advance(60s);
    EXPECT_EQ(requests(), 3u);
}

// The ticks go on while the window is unseen, but they ask for nothing. The window is seen again
// at 5:30, and the request comes with the tick at 6:00.
TEST_F(ActivityPanelTest, AnUnseenWindowSkipsRoundsAndResumesAtTheNextTick)
{
    model.setActivityVisible(true);
    make();
    answer(0, {event("a", 1)});
    seen = false;
    clock->advance(5min);
    EXPECT_EQ(requests(), 1u);
    clock->advance(30s);
    seen = true;
    // Seen again: nothing at once, the next minute's tick refreshes.
    EXPECT_EQ(requests(), 1u);
    clock->advance(30s);
    EXPECT_EQ(requests(), 2u);
}

// Restarting for any change of tabs would postpone the refresh each time, so only a different
// target may do it.
TEST_F(ActivityPanelTest, OnlyANewTargetRestartsTheLoop)
{
    model.setActivityVisible(true);
    make();
    answer(0, {event("a", 1)});
    clock->advance(30s);
    // Another view of the panel, another tab showing the same item: no restart.
    panel->choose(ActivityPanelModel::Tab::Stickies);
    model.editTabs([](MainTabs &tabs) { tabs.open(TabItem::sticky("s1"), true); });
    EXPECT_EQ(requests(), 1u);
    clock->advance(30s);
    EXPECT_EQ(requests(), 2u);
    answer(1, {event("a", 1)});
    // A new target: shown at once, then a minute from its answer.
    clock->advance(20s);
    // This happens at 80 s. The old loop would have asked again at 120 s, which is the first check
    // below; the new one asks at 140 s, a minute after its own answer.
    model.editTabs([](MainTabs &tabs) { tabs.open(TabItem::project("p"), false); });
    ASSERT_EQ(requests(), 3u);
    EXPECT_EQ(api->activityCalls[2].target, ActivityTarget::folder("p"));
    // The old target's events are gone before the new answer arrives, so they are not shown under
    // the wrong item.
    EXPECT_TRUE(feed.items().isEmpty());
    answer(2, {event("b", 1)});
    clock->advance(40s);
    EXPECT_EQ(requests(), 3u);
    clock->advance(20s);
    EXPECT_EQ(requests(), 4u);
}

// Hiding the panel ends the loop, and showing it starts a new one with an immediate request
// instead of waiting for the rest of a minute.
TEST_F(ActivityPanelTest, AHiddenPanelRefreshesNothingAndShowsAgainAtOnce)
{
    make();
    clock->advance(5min);
    EXPECT_EQ(requests(), 0u);
    model.setActivityVisible(true);
    ASSERT_EQ(requests(), 1u);
    answer(0, {event("a", 1)});
    model.setActivityVisible(false);
    clock->advance(5min);
    EXPECT_EQ(requests(), 1u);
    model.setActivityVisible(true);
    EXPECT_EQ(requests(), 2u);
    // Once the panel is destroyed, nothing it had scheduled may still run on the clock, which
    // lives on.
    panel.reset();
    clock->advance(5min);
    EXPECT_EQ(requests(), 2u);
}

// Takes one panel through its messages in turn. A failed request ends a refresh just as an answer
// does, so the next try comes 60 s later.
TEST_F(ActivityPanelTest, BodyStatesAsTheFeedAndTabsGo)
{
    model.setActivityVisible(true);
    ActivityPanelModel &shown = make();
    // The first page on its way: a blank body.
    EXPECT_FALSE(shown.activityListed());
    EXPECT_EQ(shown.activityMessage(), QString());
    // A target the service does not know reads as one without activity.
    api->fail(0, APIError::server(404, "not_found", "gone"));
    EXPECT_FALSE(shown.offlineShown());
    EXPECT_EQ(shown.activityMessage(), "Nada por aqui ainda.");
    clock->advance(60s);
    api->fail(1, APIError::offline());
    EXPECT_EQ(shown.activityMessage(), "Sem conexão");
    EXPECT_TRUE(shown.offlineShown());
    // The header's label is the activity's only.
    shown.choose(ActivityPanelModel::Tab::Stickies);
    EXPECT_FALSE(shown.offlineShown());
    shown.choose(ActivityPanelModel::Tab::Activity);
    EXPECT_TRUE(shown.offlineShown());
    clock->advance(60s);
    answer(2, {event("a", 1)});
    EXPECT_TRUE(shown.activityListed());
    // Puts the position past the end of the history, so there is no target. Both views then say
    // so, and the items already loaded no longer count.
    model.editTabs([](MainTabs &tabs) { tabs.tabs[0].position = 5; });
    EXPECT_EQ(shown.activityMessage(), "Nada para mostrar aqui.");
    EXPECT_EQ(shown.stickiesMessage(), "Nada para mostrar aqui.");
    EXPECT_FALSE(shown.offlineShown());
}

// A day's header is not a row of its own but part of the first row of that day, so the row count
// equals the event count. The clock stands at 22:13:20 UTC, so one and two seconds earlier are
// still today, and exactly a day earlier is yesterday.
TEST_F(ActivityPanelTest, RowsAreGroupedByDayWithTimesOnlyToday)
{
    model.setActivityVisible(true);
    ActivityPanelModel &shown = make();
    const qint64 now = clock->wallMillis();
    const qint64 day = 24 * 3600 * 1000;
    ActivityItem self = event("mine", now - 1000);
    // For the user's own events the name becomes "Você", whatever the actor is called, and the
    // initial follows from it. Without a colour the row falls back to grey.
    self.actor.isSelf = true;
    self.actor.color.reset();
    ActivityItem gone = event("gone", now - 3 * day, ActivityItem::Kind::deleted);
    answer(0, {self, event("today", now - 2000), event("yesterday", now - day),
               event("created", now - day - 1, ActivityItem::Kind::created), gone});
    const QList<ActivityPanelRow> &rows = shown.activityRows();
    ASSERT_EQ(keys(rows), (QStringList{"mine", "today", "yesterday", "created", "gone"}));
    EXPECT_TRUE(rows[0].header);
    EXPECT_EQ(rows[0].headerLabel, "HOJE");
    // The rule separates days, so the first day has none above it.
    EXPECT_FALSE(rows[0].ruleAbove);
    EXPECT_FALSE(rows[1].header);
    EXPECT_FALSE(rows[0].time.isEmpty());
    EXPECT_EQ(rows[0].sentence, "Você fez edições em Plano");
    EXPECT_EQ(rows[0].pieces.first().toMap().value("bold"), true);
    EXPECT_EQ(rows[0].actorColor, QColor("#8E8E93"));
    EXPECT_EQ(rows[0].initials, "V");
    EXPECT_TRUE(rows[2].header);
    EXPECT_TRUE(rows[2].ruleAbove);
    EXPECT_EQ(rows[2].headerLabel, "ONTEM");
    EXPECT_TRUE(rows[2].time.isEmpty());
    EXPECT_TRUE(rows[3].minor);
    EXPECT_EQ(rows[4].headerRelative, "há 3 dias");
    EXPECT_FALSE(rows[4].opens);
    EXPECT_TRUE(rows[1].opens);
    // The first call opens nothing because the event is a deletion, which is why only two entries
    // are recorded. Alt alone opens in the current tab.
    shown.openActivity("gone", Qt::ControlModifier);
    shown.openActivity("today", Qt::AltModifier);
    shown.openActivity("today", Qt::ControlModifier);
    EXPECT_EQ(opened, (QStringList{"sticky:n1 here", "sticky:n1 new"}));
}

// Paging is driven by rows coming into view, and only the last one asks. The next value of the
// answer goes back as "before" in the following request, and the new events are added after the
// old ones. An answer without a next value ends the paging.
TEST_F(ActivityPanelTest, TheLastRowAsksForTheNextPageOnce)
{
    model.setActivityVisible(true);
    ActivityPanelModel &shown = make();
    answer(0, {event("a", 3), event("b", 2)}, QString("c"));
    shown.rowAppeared("a");
    EXPECT_EQ(requests(), 1u);
    shown.rowAppeared("b");
    ASSERT_EQ(requests(), 2u);
    EXPECT_EQ(api->activityCalls[1].before, "c");
    // Again while it loads: the feed asks nothing more.
    shown.rowAppeared("b");
    EXPECT_EQ(requests(), 2u);
    answer(1, {event("z", 1)});
    EXPECT_EQ(keys(shown.activityRows()), (QStringList{"a", "b", "z"}));
    // No further page: the end asks nothing.
    shown.rowAppeared("z");
    EXPECT_EQ(requests(), 2u);
}

// A reset would make a view drop its rows and lose its place, so the changes have to be reported
// one by one.
TEST_F(ActivityPanelTest, ListModelsMoveRowsInsteadOfResetting)
{
    model.setActivityVisible(true);
    ActivityPanelModel &shown = make();
    // The testers check the models at each signal and abort on the first inconsistency.
    QAbstractItemModelTester activityTester(shown.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester stickyTester(shown.stickies(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    answer(0, {event("b", 2), event("a", 1)});
    // The spies start after the first page, so they count only what the refresh does: c is put in
    // above b and a, which stay as they are.
    QSignalSpy resets(shown.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(shown.rows(), &QAbstractItemModel::rowsInserted);
    clock->advance(60s);
    answer(1, {event("c", 3), event("b", 2), event("a", 1)});
    EXPECT_EQ(keys(shown.activityRows()), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(resets.count(), 0);

    // s3, s2, s1 (equal times, greater id first); then s1 is edited.
    host.addNote("s2").folderId = QStringLiteral("p");
    host.addNote("s3").folderId = QStringLiteral("p");
    host.commit();
    QStringList order;
    for (const auto &row : shown.stickyRows()) {
        order << row.key;
    }
    ASSERT_EQ(order, (QStringList{"s3", "s2", "s1"}));
    QSignalSpy moved(shown.stickies(), &QAbstractItemModel::rowsMoved);
    QSignalSpy stickyInserts(shown.stickies(), &QAbstractItemModel::rowsInserted);
    QSignalSpy stickyResets(shown.stickies(), &QAbstractItemModel::modelReset);
    // Works on a copy and sends it through the store as an event, so the panel learns of the edit
    // by the store's own signals. The new content time puts s1 above s3 and s2.
    Note edited = *host.notes.note("s1");
    edited.contentUpdatedAt = 1'000;
    edited.updatedAt += 100;
    host.notes.apply(NoteEvent{NoteEvent::Upsert{edited}});
    ASSERT_EQ(shown.stickyRows().first().key, "s1");
    // A single move is expected; taking the row out and putting it in again would show up as an
    // insert.
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(stickyInserts.count(), 0);
    EXPECT_EQ(stickyResets.count(), 0);
}

// The stickies need no request, so the list is filled although the activity was never made
// visible. With the board open the project is still p: the list stays, but nothing is marked,
// because boards are not listed.
TEST_F(ActivityPanelTest, TheStickiesMarkTheOneShown)
{
    host.addNote("s2").folderId = QStringLiteral("p");
    host.addNote("b", NoteKind::board).folderId = QStringLiteral("p");
    host.commit();
    ActivityPanelModel &shown = make();
    const auto current = [&] {
        QStringList marked;
        for (const auto &row : shown.stickyRows()) {
            if (row.current) {
                marked << row.key;
            }
        }
        return marked;
    };
    EXPECT_EQ(current(), QStringList{"s1"});
    model.editTabs([](MainTabs &tabs) { tabs.open(TabItem::board("b"), false); });
    EXPECT_TRUE(shown.stickiesListed());
    EXPECT_TRUE(current().isEmpty());
    shown.openSticky("s2", Qt::ControlModifier);
    EXPECT_EQ(opened, QStringList{"sticky:s2 new"});
}

// Each offset counts from where the drag began, not from the last one: -10 and then -40 on 300
// give 340, not 350. After endDrag the next drag starts at 340, and 500 to the right stops at 260.
TEST_F(ActivityPanelTest, TheHandleDragsFromTheWidthAtItsStart)
{
    ActivityPanelModel &shown = make();
    shown.drag(-10);
    shown.drag(-40);
    EXPECT_EQ(model.activityWidth(), 340);
    shown.endDrag();
    shown.drag(500);
    EXPECT_EQ(model.activityWidth(), 260);
    shown.endDrag();
    // After the drag has ended the width is in the defaults, as the limited value and not the raw
    // one.
    EXPECT_EQ(defaults.value(QLatin1String(MainWindowModel::kActivityWidthKey)), QJsonValue(260.0));
}

} // namespace
} // namespace vx
