/*
 * Builds a MenuState by hand, passes it with recording actions to statusMenu and compares the
 * items as an outline of keys, where "-" is a separator and brackets hold a submenu. Choosing an
 * item runs its callback, which adds a line to recorded.calls, so the tests cover both the menu's
 * shape and what a click does. statusPending and statusAccessibleName are computed from the same
 * state and checked beside the menu. The last tests cover the ranking of recent projects and
 * single pixels of the drawn glyph.
 */
#include "application/menus/status_menu.h"
#include "menu_fixture.h"
#include "style/app_shortcuts.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::item;
using test::outline;
using test::RecordedActions;

// The id becomes part of the title, so invite("a") is titled "Plano a", the text expected inside
// the sentence of its menu row.
PendingInvite invite(const QString &id, InviteKind kind = InviteKind::note)
{
    PendingInvite pending;
    pending.id = id;
    pending.kind = kind;
    pending.title = QStringLiteral("Plano ") + id;
    pending.inviterName = QStringLiteral("Ana");
    return pending;
}

// updatedAt is the project's own rank among the recent ones. motherNoteId names the sticky that
// opening the project shows when that note is stored; by default there is none.
Folder project(const QString &id, qint64 updatedAt, std::optional<QString> motherNoteId = std::nullopt)
{
    Folder folder;
    folder.id = id;
    folder.name = QStringLiteral("Projeto ") + id;
    folder.updatedAt = updatedAt;
    folder.motherNoteId = std::move(motherNoteId);
    return folder;
}

// Files the note under a project, so that its contentUpdatedAt can raise that project's rank.
Note noteIn(const QString &id, const QString &folderId, qint64 contentUpdatedAt)
{
    Note note = test::note(id);
    note.folderId = folderId;
    note.contentUpdatedAt = contentUpdatedAt;
    return note;
}

// Outlines are compared as whole strings, so a new key, another order or a moved separator in this
// submenu has to be changed here too.
const QString kTolvarSignedIn = "tolvar[appearance[appearance.system appearance.light appearance.dark "
                                "appearance.glass] shortcuts checkForUpdates - signOut]";
// Without a session the shortcuts and signOut entries are gone, and so is the separator that sets
// signOut apart.
const QString kTolvarSignedOut =
    "tolvar[appearance[appearance.system appearance.light appearance.dark appearance.glass] checkForUpdates]";

// The state still holds an invitation, two approvals and a project, as if left from an earlier
// session. signedIn keeps its default, and that alone must hide them from the menu, the pending
// mark and the accessible name.
TEST(StatusMenu, SignedOutOffersSignInOnlyEvenWithCachedInvitations)
{
    RecordedActions recorded;
    MenuState state;
    state.invites = {invite("a")};
    state.pendingApprovals = 2;
    state.folders = {project("p", 1)};
    const QList<MenuItem> items = statusMenu(state, recorded.actions);
    EXPECT_EQ(outline(items), (QStringList{"signIn", "-", kTolvarSignedOut, "quit"}));
    EXPECT_EQ(item(items, "signIn").title, "Entrar…");
    EXPECT_EQ(item(items, "quit").title, "Encerrar o Tolvar");
    EXPECT_FALSE(statusPending(state));
    EXPECT_EQ(statusAccessibleName(state), "Tolvar");
    item(items, "signIn").choose();
    item(items, "quit").choose();
    // Compares the whole list, so a click that ran a second action would fail as well.
    EXPECT_EQ(recorded.calls, (QStringList{"showSignIn()", "quit()"}));
}

// Each row sets only the parts of the state it is about and gives the full outline. This also pins
// the separators: a block that has nothing to show must take its own separator with it, or two
// would stand side by side.
TEST(StatusMenu, SignedInBlocksFollowTheState)
{
    struct Case {
        const char *name;
        QList<PendingInvite> invites;
        qsizetype approvals;
        std::optional<Connections> connections;
        bool dictation;
        bool projects;
        QStringList outline;
        bool pending;
        QString accessibleName;
    };
    // The executor's row appears only when its status is known to be offline. The rows with
    // std::nullopt expect no executorStatus, so an unknown status is not reported as offline.
    const Connections offline{AgentStatus{false, std::nullopt}};
    const Connections online{AgentStatus{true, std::nullopt}};
    // The end of the menu is the same in all rows; each row puts its own blocks in front of it.
    const QStringList tail{"-", "mainWindow", kTolvarSignedIn, "quit"};
    const QList<Case> cases{
        {"nothing waits, executor online", {}, 0, online, false, false, QStringList{"newNote", "-"} + tail, false,
         "Tolvar"},
        {"executor offline", {}, 0, offline, false, false,
         QStringList{"newNote", "-", "executorStatus", "-"} + tail, false, "Tolvar"},
        {"two invitations", {invite("a"), invite("b", InviteKind::folder)}, 0, std::nullopt, false, false,
         QStringList{"newNote", "-", "invites", "invite.a[accept decline]", "invite.b[accept decline]", "-"} + tail,
         true, "Tolvar, 2 convites"},
        {"one approval", {}, 1, std::nullopt, false, false, QStringList{"newNote", "-", "approvals", "-"} + tail, true,
         "Tolvar"},
        {"a dictation and a project", {}, 0, std::nullopt, true, true,
         QStringList{"newNote", "copyLastDictation", "-", "projects", "project.p[open newStickyHere]", "allProjects"} +
             tail,
         false, "Tolvar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedActions recorded;
        // The approvals entry comes from a callback, and here it gives an item whatever the state.
        // That it is missing from the rows with 0 approvals therefore shows that the menu itself
        // looks at pendingApprovals.
        recorded.actions.approvalsEntry = [] {
            return std::optional<MenuItem>(MenuItem::action("approvals", "1 pedido", [] {}));
        };
        MenuState state;
        state.signedIn = true;
        state.invites = c.invites;
        state.pendingApprovals = c.approvals;
        state.connections = c.connections;
        state.hasLastDictation = c.dictation;
        if (c.projects) {
            // One project is enough for the whole block: its heading, its own submenu and the
            // allProjects entry after it.
            state.folders = {project("p", 1)};
        }
        const QList<MenuItem> items = statusMenu(state, recorded.actions);
        EXPECT_EQ(outline(items), c.outline);
        // An invitation or an approval makes the state pending; an offline executor, a dictation
        // or a project does not.
        EXPECT_EQ(statusPending(state), c.pending);
        // Only invitations are counted in the name: two give "Tolvar, 2 convites", while one
        // approval leaves plain "Tolvar" although the state is pending.
        EXPECT_EQ(statusAccessibleName(state), c.accessibleName);
        // Nothing in this menu is disabled by the menu itself.
        for (const char *key : {"newNote", "mainWindow", "quit", "signOut", "shortcuts"}) {
            EXPECT_TRUE(item(items, key).enabled) << key;
        }
    }
}

// The two kinds give different sentences, "sticky" for a note and "projeto" for a folder.
// Answering one from each submenu shows that every callback holds the id of its own invitation.
TEST(StatusMenu, InvitationSubmenusAnswerTheirInvitation)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    state.invites = {invite("a"), invite("b", InviteKind::folder)};
    const QList<MenuItem> items = statusMenu(state, recorded.actions);
    EXPECT_EQ(item(items, "invites").title, "Convites");
    EXPECT_EQ(item(items, "invite.a").title, "Ana convidou você para o sticky “Plano a”.");
    EXPECT_EQ(item(items, "invite.b").title, "Ana convidou você para o projeto “Plano b”.");
    item(item(items, "invite.a").children, "accept").choose();
    item(item(items, "invite.b").children, "decline").choose();
    // The answer is recorded as a number: 1 for accept, 0 for decline.
    EXPECT_EQ(recorded.calls, (QStringList{"answerInvite(a,1)", "answerInvite(b,0)"}));
}

TEST(StatusMenu, NewStickyCarriesItsShortcut)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    const MenuItem &newNote = item(statusMenu(state, recorded.actions), "newNote");
    EXPECT_EQ(newNote.title, "Novo sticky");
    EXPECT_EQ(newNote.shortcut, QKeySequence(Qt::CTRL | Qt::Key_N));
    newNote.choose();
    EXPECT_EQ(recorded.calls, QStringList{"newNote()"});
}

// An action left null takes its entry out of the menu instead of leaving a dead one. The state has
// a dictation and a project, so the missing copyLastDictation and allProjects can only come from
// the null actions; the project's own row stays.
TEST(StatusMenu, OperationsNotThereYetAreAbsent)
{
    RecordedActions recorded;
    recorded.actions.showShortcuts = nullptr;
    recorded.actions.showAllProjects = nullptr;
    recorded.actions.copyLastDictation = nullptr;
    MenuState state;
    state.signedIn = true;
    state.hasLastDictation = true;
    state.folders = {project("p", 1)};
    EXPECT_EQ(outline(statusMenu(state, recorded.actions)),
              (QStringList{"newNote", "-", "projects", "project.p[open newStickyHere]", "-", "mainWindow",
                           "tolvar[appearance[appearance.system appearance.light appearance.dark appearance.glass] "
                           "checkForUpdates - signOut]",
                           "quit"}));
}

// Opening takes one of two paths. "loaded" has its sticky m1 among the stored ids, so that note is
// opened directly; m2 is not stored, so the request goes out by project id instead.
TEST(StatusMenu, OpeningAProjectUsesItsStickyWhenLoadedAndComesToTheFront)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    state.folders = {project("loaded", 2, "m1"), project("missing", 1, "m2")};
    state.storedNoteIds = {"m1"};
    const QList<MenuItem> items = statusMenu(state, recorded.actions);
    item(item(items, "project.loaded").children, "open").choose();
    item(item(items, "project.missing").children, "open").choose();
    item(item(items, "project.missing").children, "newStickyHere").choose();
    // Both ways of opening are followed by activate(), in that order. newStickyHere is recorded
    // without one.
    EXPECT_EQ(recorded.calls, (QStringList{"openNote(m1)", "activate()", "openProjectSticky(missing)", "activate()",
                                           "newProjectSticky(missing)"}));
}

// A project's rank is the newest of its own updatedAt and the contentUpdatedAt of its notes. That
// gives b 70, f 60, g 50, c 30 and d 30; a with 10 and e with 5 fall outside the five. The note of
// e, at 4, is older than the project and does not lower it.
TEST(MenuBarProjects, FiveMostActiveByTheirNotesThenById)
{
    const QList<Folder> folders{project("a", 10), project("b", 70), project("c", 30), project("d", 30),
                                project("e", 5),  project("f", 1),  project("g", 50)};
    // "f" ranks by its note (newer than its own update); "c" and "d" tie
    // and go by id; a note outside every project counts for none.
    Note loose = test::note("x");
    // The highest time in the test, so it would change the order if it were credited to a project.
    loose.contentUpdatedAt = 999;
    const QList<Note> notes{noteIn("n1", "f", 60), noteIn("n2", "f", 20), noteIn("n3", "e", 4), loose};
    QStringList ids;
    for (const Folder &folder : MenuBarProjects::recent(folders, notes)) {
        ids << folder.id;
    }
    EXPECT_EQ(ids, (QStringList{"b", "f", "g", "c", "d"}));
    // Fewer than five projects are returned as they are, without filling up.
    EXPECT_EQ(MenuBarProjects::recent(folders.mid(0, 2), {}).size(), 2);
    // Notes alone never make a project appear, even when they name one.
    EXPECT_TRUE(MenuBarProjects::recent({}, notes).isEmpty());
}

// The glyph, drawn at twice the size so that each point is two pixels.
QRgb pixelAt(const QImage &image, double x, double y)
{
    // Points with the origin at the bottom-left, y up.
    return image.pixel(int(x * 2), int((MenuBarGlyph::kSize - y) * 2));
}

// Reads single pixels at points chosen well inside or outside each shape, where alpha is exactly
// 255 or 0 and smoothed edges do not disturb the result.
TEST(MenuBarGlyph, RingGapAndDot)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QColor ink = dark ? Qt::white : Qt::black;
        const QImage idle = MenuBarGlyph::image(false, dark, 2).convertToFormat(QImage::Format_ARGB32);
        const QImage pending = MenuBarGlyph::image(true, dark, 2).convertToFormat(QImage::Format_ARGB32);
        // 36 pixels at scale 2 make a glyph of 18 points, so the centre (9, 9) falls on pixel (18,
        // 18).
        ASSERT_EQ(idle.size(), QSize(36, 36));
        EXPECT_EQ(idle.devicePixelRatio(), 2);

        // The ring: on the circle of radius 6 about (9, 9), nothing inside or outside.
        const QList<QPointF> ring{{3, 9}, {15, 9}, {9, 3}, {9, 15}};
        for (const QImage *image : {&idle, &pending}) {
            // The leftmost point of the ring: 3 is 9 minus the radius 6. It is read at column 6,
            // row 18.
            EXPECT_EQ(qAlpha(pixelAt(*image, 3, 9)), 255);
            EXPECT_EQ(QColor(pixelAt(*image, 3, 9)).rgb(), ink.rgb());
            EXPECT_EQ(qAlpha(pixelAt(*image, 9, 3)), 255);
            EXPECT_EQ(qAlpha(pixelAt(*image, 9, 9)), 0);
            EXPECT_EQ(qAlpha(pixelAt(*image, 1, 1)), 0);
        }
        // The ring's top-right arc, where the gap is cut when pending.
        const QPointF arc(9 + 6 * 0.7071, 9 + 6 * 0.7071);
        // 0.7071 is the cosine of 45 degrees, so the point is about (13.24, 13.24), read at column
        // 26, row 9.
        EXPECT_EQ(qAlpha(pixelAt(idle, arc.x(), arc.y())), 255);
        // Without pending no dot; with it the dot at (14.5, 14.5) and the gap
        // around it (on the ring's arc below the dot, outside the dot).
        EXPECT_EQ(qAlpha(pixelAt(idle, 14.5, 14.5)), 0);
        EXPECT_EQ(qAlpha(pixelAt(pending, 14.5, 14.5)), 255);
        EXPECT_EQ(QColor(pixelAt(pending, 14.5, 14.5)).rgb(), ink.rgb());
        // This point is about 6.3 from the ring's centre, so on the ring's stroke, and about 3.7
        // from the dot's centre. It must be empty here and inked in the idle image, which tells a
        // cut gap from a point the ring never covered.
        EXPECT_EQ(qAlpha(pixelAt(pending, 15, 10.8)), 0);
        EXPECT_EQ(qAlpha(pixelAt(idle, 15, 10.8)), 255);
        // Still ring away from the gap.
        EXPECT_EQ(qAlpha(pixelAt(pending, 3, 9)), 255);
    }
}

} // namespace
} // namespace vx
