/*
 * Checks the menus against the application model: what they show follows sign-in, the focused
 * sticky, dictations and invitations, and choosing an item changes the store, the settings or the
 * trail of outside calls. A test first calls make(), then wire(), and from there reads
 * menus->state() and menus->actions() afresh to build the lists it inspects. Window focus is
 * played through the model's seams, so no sticky window is opened. The changes counter shows when
 * the menus announced that they need rebuilding.
 */
#include "app_fixture.h"
#include "application/app_invites.h"
#include "application/menus/menu_bar_menus.h"
#include "application/menus/menu_wiring.h"
#include "application/menus/application_menus.h"
#include "application/menus/status_menu.h"
#include "application/updater.h"
#include "menu_fixture.h"
#include "style/app_appearance.h"
#include "support/fake_http_transport.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

// The menus over the application model, as the running application has them.
struct ModelMenus : AppFixture {
    DesktopColorScheme desktop;
    AppAppearance appearance{desktop};
    Updater updater{std::make_shared<FakeHttpTransport>(), nullptr, [](const QUrl &) {}, {QUrl(), 0, false}};
    // Null until wire() has run, so noteItems() and allShown() must not be called before it.
    std::unique_ptr<ApplicationMenus> menus;
    int changes = 0;

    void wire()
    {
        // Needs the defaults and the model that make() sets up.
        menus = std::make_unique<ApplicationMenus>(*defaults, appearance, updater);
        wireMenus(*menus, *model);
        // Connected after the wiring, so changes counts only what is announced from here on. Tests
        // set it back to 0 just before the step they measure.
        QObject::connect(menus.get(), &MenuSource::changed, [this] { ++changes; });
    }
    // The menus go first, while the appearance, the updater and the model they were built on still
    // exist.
    ~ModelMenus() override { menus.reset(); }

    QList<MenuItem> noteItems() { return noteMenu(menus->state(), menus->actions()); }
    // Joins the items of the top menus into one list, so a test can find a key without naming the
    // menu that holds it.
    QList<MenuItem> allShown()
    {
        QList<MenuItem> items;
        for (const MenuBarMenu &menu : applicationMenus(menus->state(), menus->actions())) {
            items.append(menu.items);
        }
        return items;
    }
};

TEST_F(ModelMenus, FollowSignInAndTheKeySticky)
{
    make(QStringLiteral("tok-ana"));
    wire();
    EXPECT_TRUE(menus->state().signedIn);
    EXPECT_FALSE(item(noteItems(), "floating").enabled);

    const QString id = model->store().create(std::nullopt, std::nullopt);
    EXPECT_GT(changes, 0);
    // Plays the sticky's window by hand: it is the key one and it counts as open.
    seams->keyNote = id;
    seams->stickyWindows.insert(id);
    // A snapshot, taken after the seams are set; later changes need a new call of state().
    const MenuState state = menus->state();
    ASSERT_TRUE(state.focused.has_value());
    EXPECT_EQ(state.focused->note.id, id);
    EXPECT_TRUE(state.storedNoteIds.contains(id));
    // The view toggles and the note operations follow the focused note.
    EXPECT_TRUE(item(allShown(), "toggleSections").title == "Mostrar seções");
    EXPECT_EQ(item(noteItems(), "delete").title, "Apagar sticky");
    EXPECT_TRUE(item(noteItems(), "floating").enabled);
    EXPECT_TRUE(item(noteItems(), "delete").enabled);
    // Copied, because the list it comes from is a temporary that is gone at the end of this
    // statement, while choose() runs on the next one.
    const MenuItem newNote = item(statusMenu(state, menus->actions()), "newNote");
    newNote.choose();
    EXPECT_EQ(model->store().visible().size(), 2);

    changes = 0;
    signOut();
    EXPECT_GT(changes, 0);
    EXPECT_FALSE(menus->state().signedIn);
    EXPECT_EQ(outline(statusMenu(menus->state(), menus->actions())).first(), "signIn");
}

// Opening the main window's own menu makes the main window key: its "Nota"
// and page toggles act on the sticky the person was last in, else on the
// active tab's sticky, and stay disabled with neither.
TEST_F(ModelMenus, TheMainWindowsMenuActsOnTheStickyLastUsed)
{
    make(QStringLiteral("tok-ana"));
    wire();
    const QString window = model->store().create(std::nullopt, std::nullopt);
    const QString tab = model->store().create(std::nullopt, std::nullopt);
    const struct {
        // The first three are the inputs of a row: the key sticky, the one that was key last, and
        // the active tab's. The fourth is the sticky the menus should act on, empty for none.
        const char *name;
        std::optional<QString> key, last, tabNote;
        std::optional<QString> actsOn;
    } cases[] = {
        {"the sticky window left for the menu", std::nullopt, window, tab, window},
        {"the active tab's sticky", std::nullopt, std::nullopt, tab, tab},
        {"a key sticky", window, window, tab, window},
        {"a tab showing no sticky", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a note the store lost", std::nullopt, QStringLiteral("gone"), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        seams->keyNote = c.key;
        seams->lastKeyNote = c.last;
        // Fresh copies for each row: focusLastUsedNote() changes the pair it is given, and a focus
        // from the row before must not carry over.
        MenuState state = menus->state();
        MenuActions actions = menus->actions();
        focusLastUsedNote(state, actions, *model, c.tabNote);
        EXPECT_EQ(state.focused ? std::optional(state.focused->note.id) : std::nullopt, c.actsOn) << c.name;
        // Built from the changed pair, so the item's enabled state and its action both go by the
        // chosen sticky.
        const MenuItem floating = item(noteMenu(state, actions), "floating");
        EXPECT_EQ(floating.enabled, c.actsOn.has_value()) << c.name;
        QList<MenuItem> bar;
        for (const MenuBarMenu &menu : applicationMenus(state, actions)) {
            bar.append(menu.items);
        }
        EXPECT_EQ(item(bar, "toggleSections").enabled, c.actsOn.has_value()) << c.name;
        if (c.actsOn) {
            // Compared with the value before, not with a fixed one: the first and third rows
            // toggle the same sticky, so the third starts from what the first left behind. A note
            // without a stored layout counts as having the default one.
            const bool before = model->store().note(*c.actsOn)->layout.value_or(Layout{}).floating;
            floating.choose();
            // Lets the work started by the choice finish before the store is read again.
            settle();
            EXPECT_NE(model->store().note(*c.actsOn)->layout.value_or(Layout{}).floating, before) << c.name;
        }
    }
}

TEST_F(ModelMenus, AppearanceAndAuthorMarksAreStoredFromTheMenus)
{
    make();
    wire();
    // The item lives in a temporary list, which lasts until this whole expression, choose()
    // included, has run.
    item(allShown(), "appearance.dark").choose();
    EXPECT_EQ(defaults->stringValue("appearance"), "dark");
    EXPECT_TRUE(appearance.isDark());
    EXPECT_TRUE(menus->state().appearance == AppearancePreference::Dark);

    item(allShown(), "showMarks").choose();
    EXPECT_EQ(defaults->boolValue("showAuthorMarks"), false);
    // One sync in total after both choices.
    EXPECT_EQ(count(trail, "sync"), 1u);
    EXPECT_FALSE(menus->state().showAuthorMarks);
}

TEST_F(ModelMenus, TheLastDictationIsOfferedOnlyWithAHistoryAndCopiedAsPlainText)
{
    make(QStringLiteral("tok-ana"));
    wire();
    EXPECT_FALSE(outline(statusMenu(menus->state(), menus->actions())).contains("copyLastDictation"));
    changes = 0;
    model->dictationHistory().append("primeiro", 100, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(changes, 1);
    // The newer entry is the one offered, and the spaces around it are dropped: "  o último  " is
    // copied as "o último", and "primeiro" is not copied.
    model->dictationHistory().append("  o último  ", 100, QDateTime::currentDateTimeUtc());
    const MenuItem copy = item(statusMenu(menus->state(), menus->actions()), "copyLastDictation");
    EXPECT_EQ(copy.title, "Copiar último ditado");
    copy.choose();
    EXPECT_EQ(copied, QStringList{"o último"});
}

TEST_F(ModelMenus, TheStatusMenuListsTheInvitationsAndAnswersThem)
{
    make(QStringLiteral("tok-ana"));
    auto invites = std::make_shared<InvitesStore>(model->sharedApi());
    // Put in place before wire(), so that the wiring finds it: the invitation applied below then
    // announces exactly one change.
    model->seams().invites = std::make_shared<LiveInvites>(invites);
    wire();
    PendingInvite invite;
    invite.id = QStringLiteral("n1");
    invite.title = QStringLiteral("Festa");
    invite.inviterName = QStringLiteral("Bia");
    invite.createdAt = 1;
    changes = 0;
    invites->apply(NoteEvent{NoteEvent::InviteUpsert{invite}});
    EXPECT_EQ(changes, 1);
    const QList<MenuItem> shown = statusMenu(menus->state(), menus->actions());
    EXPECT_EQ(item(shown, "invite.n1").title, "Bia convidou você para o sticky “Festa”.");

    // The answer is a child of the invitation's own item, so it is looked up in two steps; shown
    // keeps the list alive for both.
    item(item(shown, "invite.n1").children, "accept").choose();
    settle();
    EXPECT_TRUE(contains(trail, "POST invites/note/n1/accept"));
    EXPECT_FALSE(outline(statusMenu(menus->state(), menus->actions())).contains("invites"));
}

} // namespace
} // namespace vx::test
