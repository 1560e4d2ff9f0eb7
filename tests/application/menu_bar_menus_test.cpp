/*
 * Checks the menus as plain data: a MenuState goes in, a tree of MenuItem comes out, and choosing
 * an item calls into MenuActions. RecordedActions turns those calls into strings such as
 * "toggleFloating(n7)", which the tests compare. Items are looked up by key, and their titles,
 * checks and enabled flags reflect the state at the time of building, so a test that changes the
 * state builds the menu again. The first group covers the menu bar, the main window's menu and
 * single items; the second covers the note menu with and without a focused note.
 */
#include "application/menus/menu_bar_menus.h"
#include "menu_fixture.h"
#include "style/app_shortcuts.h"
#include "style/palette.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using AppShortcuts::Command;
using test::item;
using test::note;
using test::outline;
using test::RecordedActions;

// Wraps each menu of the bar in a submenu item, so that item() and outline() can treat the whole
// bar as one tree. Positions in the result follow the bar: application, file, edit, view, note,
// help.
QList<MenuItem> allItems(const QList<MenuBarMenu> &menus)
{
    QList<MenuItem> items;
    for (const MenuBarMenu &menu : menus) {
        items.append(MenuItem::submenu(menu.key, menu.title, menu.items));
    }
    return items;
}

TEST(ApplicationMenus, MenuTreeSignedInAndOut)
{
    RecordedActions recorded;
    // Empty submenus are enough to show where the two menus go: they appear as "ai[]" and
    // "voice[]" when signed in and are left out when signed out, although the actions are set in
    // both cases.
    recorded.actions.aiMenu = [] { return std::optional<MenuItem>(MenuItem::submenu("ai", "IA", {})); };
    recorded.actions.voiceMenu = [] { return std::optional<MenuItem>(MenuItem::submenu("voice", "Voz", {})); };
    MenuState state;
    state.connections = Connections{AgentStatus{true, std::nullopt}};

    state.signedIn = false;
    const QStringList signedOut = outline(allItems(applicationMenus(state, recorded.actions)));
    state.signedIn = true;
    const QStringList signedIn = outline(allItems(applicationMenus(state, recorded.actions)));

    const QString appearance = "appearance[appearance.system appearance.light appearance.dark appearance.glass]";
    EXPECT_EQ(signedOut.first(), "application[checkForUpdates - " + appearance + " signOut]");
    EXPECT_EQ(signedIn.first(), "application[checkForUpdates - " + appearance + " ai[] voice[] executorStatus signOut]");
    const QStringList rest{
        "file[newNote newBoard newProject newMeeting - open mainWindow teamMap]",
        "edit[undoDelete]",
        "view[toggleSections toggleAuthorship showMarks]",
    };
    // Positions 1 to 3 are file, edit and view: signing in changes which of their items are
    // enabled, not which are present.
    EXPECT_EQ(signedOut.mid(1, 3), rest);
    EXPECT_EQ(signedIn.mid(1, 3), rest);
    // Only the start is compared here; the note menu's full outline is checked in the NoteMenu
    // tests.
    EXPECT_TRUE(signedIn.at(4).startsWith("note[floating translucent"));
    EXPECT_EQ(signedIn.at(5), "help[shortcuts]");
}

TEST(ApplicationMenus, TheMainWindowsMenuHoldsTheMenusAndEndsWithQuit)
{
    RecordedActions recorded;
    MenuState state;
    for (const bool signedIn : {false, true}) {
        state.signedIn = signedIn;
        const QList<MenuItem> items = mainWindowMenu(state, recorded.actions);
        QStringList keys;
        for (const MenuItem &entry : items) {
            // A separator has no key and is written as "-", as in the outlines.
            keys << (entry.key.isEmpty() ? QStringLiteral("-") : entry.key);
        }
        EXPECT_EQ(keys, (QStringList{"application", "file", "edit", "view", "note", "help", "-", "quit"}));
        const MenuItem &quit = item(items, "quit");
        EXPECT_EQ(quit.title, "Encerrar");
        // `trigger` is called directly below, and calling an empty function would throw, so its
        // presence is asserted first.
        ASSERT_TRUE(quit.enabled && quit.trigger);
        quit.trigger();
    }
    EXPECT_EQ(recorded.calls, (QStringList{"quit()", "quit()"}));
}

TEST(ApplicationMenus, EnabledRulesAndShortcuts)
{
    struct Case {
        const char *key;
        bool enabledSignedOut;
        bool enabledSignedIn;
        // Compared in each case, so an empty sequence demands that the item has no shortcut.
        QKeySequence shortcut;
    };
    const QList<Case> cases{
        {"newNote", true, true, AppShortcuts::keys(Command::newNote)},
        {"newBoard", true, true, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)},
        {"newProject", false, true, {}},
        {"newMeeting", false, true, {}},
        {"open", false, true, QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"mainWindow", false, true, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {"teamMap", false, true, {}},
        {"signOut", false, true, {}},
        {"appearance.dark", true, true, {}},
        {"showMarks", true, true, {}},
        {"shortcuts", true, true, QKeySequence(Qt::CTRL | Qt::Key_Slash)},
        // No undoable delete and no focused note in either state.
        {"undoDelete", false, false, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {"toggleSections", false, false, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {"toggleAuthorship", false, false, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)},
    };
    RecordedActions recorded;
    MenuState state;
    state.canCheckForUpdates = true;
    for (bool signedIn : {false, true}) {
        state.signedIn = signedIn;
        // Built anew for each sign-in state, because the enabled flags are set when the menu is
        // built.
        const QList<MenuItem> items = allItems(applicationMenus(state, recorded.actions));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.key) + (signedIn ? " signed in" : " signed out"));
            const MenuItem &found = item(items, c.key);
            EXPECT_EQ(found.enabled, signedIn ? c.enabledSignedIn : c.enabledSignedOut);
            EXPECT_EQ(found.shortcut, c.shortcut);
            EXPECT_FALSE(found.title.isEmpty());
        }
    }
}

TEST(ApplicationMenus, DisabledItemKeepsItsShortcutButDoesNothing)
{
    RecordedActions recorded;
    // The default state is signed out, which is what disables "open".
    MenuState state;
    const QList<MenuItem> items = allItems(applicationMenus(state, recorded.actions));
    const MenuItem &open = item(items, "open");
    EXPECT_EQ(open.title, "Abrir…");
    EXPECT_FALSE(open.shortcut.isEmpty());
    // choose() itself checks the enabled flag, so a caller that reaches a disabled item still
    // triggers nothing.
    open.choose();
    EXPECT_TRUE(recorded.calls.isEmpty());
}

TEST(ApplicationMenus, UndoDeleteOnlyWithAnUndoableDelete)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    EXPECT_FALSE(item(allItems(applicationMenus(state, recorded.actions)), "undoDelete").enabled);

    // The note id only enables the item; the operation is called without it, as "undoDelete()".
    state.undoableDelete = "n1";
    const QList<MenuItem> items = allItems(applicationMenus(state, recorded.actions));
    const MenuItem &undo = item(items, "undoDelete");
    EXPECT_EQ(undo.title, "Desfazer apagar sticky");
    ASSERT_TRUE(undo.enabled);
    undo.choose();
    EXPECT_EQ(recorded.calls, QStringList{"undoDelete()"});
}

// Without a tray the main window's menu is the only way to the last
// dictation: its "Editar" offers it while there is one to copy.
TEST(ApplicationMenus, TheMainWindowsEditMenuCopiesTheLastDictationWhileThereIsOne)
{
    struct Case {
        const char *name;
        bool signedIn;
        bool hasLastDictation;
        const char *edit;
    };
    // Both conditions are needed: the last row has a dictation but is signed out, and the item is
    // absent rather than disabled.
    const Case cases[] = {
        {"signed in with a dictation", true, true, "edit[undoDelete copyLastDictation]"},
        {"signed in without one", true, false, "edit[undoDelete]"},
        {"signed out", false, true, "edit[undoDelete]"},
    };
    for (const Case &c : cases) {
        RecordedActions recorded;
        MenuState state;
        state.signedIn = c.signedIn;
        state.hasLastDictation = c.hasLastDictation;
        const QList<MenuItem> items = mainWindowMenu(state, recorded.actions);
        EXPECT_EQ(outline(items).at(2), c.edit) << c.name;
        if (c.signedIn && c.hasLastDictation) {
            const MenuItem &copy = item(items, "copyLastDictation");
            EXPECT_EQ(copy.title, "Copiar último ditado");
            ASSERT_TRUE(copy.enabled);
            copy.choose();
            EXPECT_EQ(recorded.calls, QStringList{"copyLastDictation()"}) << c.name;
        }
    }
}

TEST(ApplicationMenus, PageTogglesReadTheFocusedNoteAgainWhenChosen)
{
    RecordedActions recorded;
    MenuState state;
    state.focused = FocusedNote{note("n1")};
    const QList<MenuItem> items = allItems(applicationMenus(state, recorded.actions));
    ASSERT_TRUE(item(items, "toggleSections").enabled);

    // The focused note in the state only enables the item; the note to act on is asked for at the
    // moment of choosing. Built for n1 and chosen while n2 has the focus, the item toggles n2.
    recorded.focusedNow = "n2";
    item(items, "toggleSections").choose();
    // With no note focused any more, the item is still enabled but makes no call, which leaves the
    // single n2 entry below.
    recorded.focusedNow.reset();
    item(items, "toggleAuthorship").choose();
    EXPECT_EQ(recorded.calls, QStringList{"toggleSections(n2)"});
}

TEST(ApplicationMenus, ShowMarksIsCheckedByDefaultAndStoresTheOppositeValue)
{
    RecordedActions recorded;
    MenuState state;
    // Kept as a copy, because the list it is found in is a temporary that ends with this
    // statement.
    const MenuItem marks = item(allItems(applicationMenus(state, recorded.actions)), "showMarks");
    EXPECT_EQ(marks.kind, MenuItem::Kind::check);
    EXPECT_TRUE(marks.checked);
    // The value sent is the opposite of the one the menu was built with: marks shown by default
    // send 0, and the menu rebuilt with marks hidden sends 1.
    marks.choose();
    state.showAuthorMarks = false;
    item(allItems(applicationMenus(state, recorded.actions)), "showMarks").choose();
    EXPECT_EQ(recorded.calls, (QStringList{"setShowAuthorMarks(0)", "setShowAuthorMarks(1)"}));
}

TEST(ApplicationMenus, AppearancePickerChecksTheCurrentPreference)
{
    RecordedActions recorded;
    MenuState state;
    state.appearance = AppearancePreference::Glass;
    const MenuItem picker = appearanceMenu(state, recorded.actions);
    EXPECT_EQ(picker.title, "Aparência");
    QStringList titles;
    // Collecting the checked keys, instead of testing one item, also proves that no second choice
    // is checked.
    QStringList checked;
    for (const MenuItem &choice : picker.children) {
        titles << choice.title;
        if (choice.checked) {
            checked << choice.key;
        }
    }
    EXPECT_EQ(titles, (QStringList{"Sistema", "Claro", "Escuro", "Vidro"}));
    EXPECT_EQ(checked, QStringList{"appearance.glass"});
    picker.children.at(2).choose();
    EXPECT_EQ(recorded.calls, QStringList{"chooseAppearance(dark)"});
}

TEST(ApplicationMenus, UpdateItemFollowsWhetherACheckMayStart)
{
    RecordedActions recorded;
    MenuState state;
    EXPECT_FALSE(checkForUpdatesItem(state, recorded.actions).enabled);
    state.canCheckForUpdates = true;
    const MenuItem update = checkForUpdatesItem(state, recorded.actions);
    EXPECT_EQ(update.title, "Verificar atualizações…");
    EXPECT_TRUE(update.enabled);
}

TEST(ApplicationMenus, ExecutorStatusLine)
{
    // `line` is the expected title, or nullopt when no line may appear. `showsOnline` affects just
    // the online case: with false, an online executor gives no line while an offline one still
    // gives "Tolvar: offline". Unknown connections and connections without an executor give none
    // even with true.
    struct Case {
        const char *name;
        std::optional<Connections> connections;
        bool showsOnline;
        std::optional<QString> line;
    };
    const QList<Case> cases{
        {"unknown", std::nullopt, true, std::nullopt},
        {"no executor", Connections{}, true, std::nullopt},
        {"online in the application menu", Connections{AgentStatus{true, {}}}, true, "Tolvar: online"},
        {"online in the status menu", Connections{AgentStatus{true, {}}}, false, std::nullopt},
        {"offline", Connections{AgentStatus{false, 5}}, false, "Tolvar: offline"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MenuState state;
        state.connections = c.connections;
        const std::optional<MenuItem> line = executorStatusLine(state, c.showsOnline);
        EXPECT_EQ(line ? std::optional<QString>(line->title) : std::nullopt, c.line);
        if (line) {
            // The line is information and cannot be chosen.
            EXPECT_FALSE(line->enabled);
        }
    }
}

TEST(ApplicationMenus, OperationsNotThereYetAreDisabled)
{
    RecordedActions recorded;
    // An operation without a function counts as unavailable, so its item is disabled even when
    // signed in; "open" keeps its function and stays enabled.
    recorded.actions.newProject = nullptr;
    recorded.actions.newMeeting = nullptr;
    MenuState state;
    state.signedIn = true;
    const QList<MenuItem> items = allItems(applicationMenus(state, recorded.actions));
    EXPECT_FALSE(item(items, "newProject").enabled);
    EXPECT_FALSE(item(items, "newMeeting").enabled);
    EXPECT_TRUE(item(items, "open").enabled);
}

// The note menu.

QList<MenuItem> noteMenuFor(const std::optional<FocusedNote> &focused, const MenuActions &actions)
{
    // Sign-in is left at its default, signed out, so in these tests the items are enabled by the
    // focused note alone.
    MenuState state;
    state.focused = focused;
    return noteMenu(state, actions);
}

void expectAllDisabled(const QList<MenuItem> &items)
{
    for (const MenuItem &entry : items) {
        if (entry.kind != MenuItem::Kind::separator) {
            EXPECT_FALSE(entry.enabled) << entry.key.toStdString();
        }
        // Goes down into the submenus, so an enabled colour, font or size inside a disabled parent
        // is found too.
        expectAllDisabled(entry.children);
    }
}

TEST(NoteMenu, WithoutAFocusedNoteEveryItemIsDisabled)
{
    RecordedActions recorded;
    const QList<MenuItem> items = noteMenuFor(std::nullopt, recorded.actions);
    // The colour keys come from the palette itself, so the expected outline follows its contents
    // and order.
    QStringList colors;
    for (const PaletteColor &color : Palette::all()) {
        colors << "color." + color.key;
    }
    EXPECT_EQ(outline(items).join(' '),
              "floating translucent temporary compactTags hideDone sortList[sortStatus sortPerson] collapse share "
              "openInMain - color[" + colors.join(' ') + " - openPalette] font[font.sans font.serif font.mono] "
              "size[size.S size.M size.L] - delete");
    expectAllDisabled(items);
    // Without a note the titles fall back to those of an expanded sticky of one's own.
    EXPECT_EQ(item(items, "collapse").title, "Recolher");
    EXPECT_EQ(item(items, "delete").title, "Apagar sticky");
    item(items, "delete").choose();
    EXPECT_TRUE(recorded.calls.isEmpty());
}

TEST(NoteMenu, TitlesChecksAndShortcutsFollowTheNote)
{
    struct Case {
        const char *name;
        QString role;
        bool floating;
        bool collapsed;
        bool translucent;
        QString deleteTitle;
        QString collapseTitle;
    };
    // A role other than owner changes the title of "delete" to leaving the sticky, but the
    // operation called stays deleteNote. The collapse title names what choosing it will do, so a
    // collapsed note shows "Expandir".
    const QList<Case> cases{
        {"owner, expanded", "owner", false, false, false, "Apagar sticky", "Recolher"},
        {"floating and collapsed", "owner", true, true, true, "Apagar sticky", "Expandir"},
        {"shared with me", "editor", false, false, false, "Sair do sticky", "Recolher"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedActions recorded;
        Note n = note("n1", c.role);
        n.translucent = c.translucent;
        // Floating and collapsed are read from the note's layout, translucent from the note
        // itself.
        Layout layout;
        layout.floating = c.floating;
        layout.collapsed = c.collapsed;
        n.layout = layout;
        const QList<MenuItem> items = noteMenuFor(FocusedNote{n}, recorded.actions);
        EXPECT_EQ(item(items, "floating").checked, c.floating);
        EXPECT_EQ(item(items, "translucent").checked, c.translucent);
        EXPECT_EQ(item(items, "collapse").title, c.collapseTitle);
        const MenuItem &remove = item(items, "delete");
        EXPECT_EQ(remove.title, c.deleteTitle);
        EXPECT_EQ(remove.shortcut, AppShortcuts::keys(Command::deleteNote));
        remove.choose();
        EXPECT_EQ(recorded.calls, QStringList{"deleteNote(n1)"});
    }
}

TEST(NoteMenu, EachItemCallsItsOperationWithTheNoteId)
{
    RecordedActions recorded;
    const QList<MenuItem> items = noteMenuFor(FocusedNote{note("n7")}, recorded.actions);
    // Fonts and sizes are passed as numbers that match their place in the menu: serif is second of
    // sans, serif, mono and gives 1; L is third of S, M, L and gives 2.
    const QList<std::pair<const char *, const char *>> cases{
        {"floating", "toggleFloating(n7)"},
        {"translucent", "toggleTranslucent(n7)"},
        {"temporary", "toggleTemporary(n7)"},
        {"compactTags", "toggleCompactTags(n7)"},
        {"hideDone", "toggleHideDone(n7)"},
        {"sortStatus", "sortList(n7,status)"},
        {"sortPerson", "sortList(n7,person)"},
        {"collapse", "toggleCollapse(n7)"},
        {"share", "share(n7)"},
        {"openInMain", "openInMainWindow(n7)"},
        {"openPalette", "openPalette(n7)"},
        {"font.serif", "setFont(n7,1)"},
        {"size.L", "setSize(n7,2)"},
    };
    for (const auto &[key, call] : cases) {
        // Cleared for each case, so the comparison also proves that choosing the item makes
        // exactly one call.
        recorded.calls.clear();
        item(items, key).choose();
        EXPECT_EQ(recorded.calls, QStringList{call}) << key;
    }
}

TEST(NoteMenu, ListSortChecksWithAndWithoutAReportedSort)
{
    RecordedActions recorded;
    FocusedNote focused{note("n1")};
    QList<MenuItem> items = noteMenuFor(focused, recorded.actions);
    EXPECT_FALSE(item(items, "sortStatus").checked);
    EXPECT_FALSE(item(items, "sortPerson").checked);

    // The two flags are status and person, in that order. Without a reported sort, as above,
    // neither item is checked.
    focused.listSort = ListSort{false, true};
    items = noteMenuFor(focused, recorded.actions);
    EXPECT_FALSE(item(items, "sortStatus").checked);
    EXPECT_TRUE(item(items, "sortPerson").checked);
}

TEST(NoteMenu, CollapseWhileCrossfadingDoesNothing)
{
    RecordedActions recorded;
    FocusedNote focused{note("n1")};
    focused.crossfading = true;
    const MenuItem collapse = item(noteMenuFor(focused, recorded.actions), "collapse");
    // The crossfade is checked when the item is chosen, not in its enabled flag, so the item looks
    // available but makes no call.
    EXPECT_TRUE(collapse.enabled);
    collapse.choose();
    EXPECT_TRUE(recorded.calls.isEmpty());

    focused.crossfading = false;
    item(noteMenuFor(focused, recorded.actions), "collapse").choose();
    EXPECT_EQ(recorded.calls, QStringList{"toggleCollapse(n1)"});
}

TEST(NoteMenu, ColourClearsTheSpreadOriginFirstAndIsNeverChecked)
{
    RecordedActions recorded;
    FocusedNote focused{note("n1")};
    focused.note.color = "blue";
    QList<MenuItem> items = noteMenuFor(focused, recorded.actions);
    // Refers into `items`, so it must not be used after the list is assigned again below.
    const MenuItem &colors = item(items, "color");
    for (const MenuItem &entry : colors.children) {
        // Holds for the note's own colour, blue, as well.
        EXPECT_FALSE(entry.checked);
    }
    EXPECT_EQ(colors.children.first().title, Palette::all().first().name);
    item(items, "color.blue").choose();
    // The order matters: the old spread origin has to be gone before the new colour is set.
    // Choosing the colour the note already has still makes both calls.
    EXPECT_EQ(recorded.calls, (QStringList{"clearSpreadOrigin(n1)", "setColor(n1,blue)"}));

    recorded.calls.clear();
    // A note without a window has no spread origin to clear, so setColor is the single call.
    focused.hasWindow = false;
    items = noteMenuFor(focused, recorded.actions);
    item(items, "color.pink").choose();
    EXPECT_EQ(recorded.calls, QStringList{"setColor(n1,pink)"});
}

} // namespace
} // namespace vx
