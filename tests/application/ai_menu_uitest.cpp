/*
 * Tests the AI submenu from its description to the choices loaded into it. The rendering tests
 * turn aiMenu() into a real QMenu, find pickers and entries by object name, and record what
 * triggering them does. The placement test looks at the menu description alone, and the loading
 * test joins the menus to a preferences store over a counting fake of the service. Titles are
 * expected in Portuguese except where a test installs the English translator.
 */
#include "application/app_ai_prefs.h"
#include "application/menus/application_menus.h"
#include "application/menus/main_window_menu.h"
#include "application/menus/menu_renderer.h"
#include "application/status_item.h"
#include "application/updater.h"
#include "service/ai_prefs_api.h"
#include "style/app_appearance.h"
#include "support/fake_http_transport.h"
#include "support/memory_defaults.h"
#include "application/menus/status_menu.h"
#include "assistant/codex_model_prompt.h"
#include "menu_fixture.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace vx {
namespace {

// The checked entries of a rendered picker, by title.
QStringList checkedIn(const QMenu &menu, const QString &picker)
{
    QStringList checked;
    const auto *submenu = menu.findChild<QMenu *>(picker);
    // A missing picker is recorded as a failure, since the empty list returned here would
    // otherwise satisfy a test that expects nothing checked.
    if (!submenu) {
        ADD_FAILURE() << "no submenu " << picker.toStdString();
        return checked;
    }
    for (const QAction *action : submenu->actions()) {
        if (action->isChecked()) {
            checked.append(action->text());
        }
    }
    return checked;
}

// Renders the submenu for `prefs` and records its effects: `applied` gets the preferences each
// choice would produce, and `calls` the other actions in order. A test sets `prefs` before
// render(), which reads them once.
struct AIMenuRendering : ::testing::Test {
    AIPrefs prefs;
    QList<AIPrefs> applied;
    QStringList calls;
    AIMenuActions actions;

    void SetUp() override
    {
        actions.update = [this](const AIPrefsStore::Change &change) {
            // The change edits a copy and `prefs` stays as it was, so every choice in a test
            // starts from the same values and the edits do not add up.
            AIPrefs edited = prefs;
            change(edited);
            applied.append(edited);
        };
        actions.askCodexModel = [this] { calls << QStringLiteral("askCodexModel"); };
        actions.openTolvar = [this] { calls << QStringLiteral("openTolvar"); };
    }

    void render(QMenu &menu) const { renderMenu(menu, aiMenu(prefs, actions).children); }
};

TEST_F(AIMenuRendering, TheDefaultsShowClaudeCodeSonnetAndMediumChecked)
{
    QMenu menu;
    render(menu);
    EXPECT_EQ(checkedIn(menu, "ai.provider"), QStringList{"Claude Code"});
    EXPECT_EQ(checkedIn(menu, "ai.claudeModel"), QStringList{"Sonnet 5.5"});
    EXPECT_EQ(checkedIn(menu, "ai.claudeEffort"), QStringList{QStringLiteral("Médio")});
    EXPECT_EQ(menu.findChild<QAction *>("ai.codexModel")->text(), QStringLiteral("Modelo do Codex: padrão…"));

    menu.findChild<QAction *>("ai.tolvarSettings")->trigger();
    menu.findChild<QAction *>("ai.codexModel")->trigger();
    // Delivers the queued calls to all receivers, so that handlers posted by a trigger have run
    // before the results are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(calls, (QStringList{"openTolvar", "askCodexModel"}));
}

TEST_F(AIMenuRendering, ChoosingAnEntrySetsItsFieldAndAModelNotListedChecksNothing)
{
    // A model name outside the picker's list, as a newer service might hold. The picker then shows
    // no entry checked, whereas the Codex entry carries any name in its title.
    prefs.claudeModel = QStringLiteral("claude-future-9");
    prefs.codexModel = QStringLiteral("gpt-5.5-codex");
    QMenu menu;
    render(menu);
    EXPECT_TRUE(checkedIn(menu, "ai.claudeModel").isEmpty());
    EXPECT_EQ(menu.findChild<QAction *>("ai.codexModel")->text(), QStringLiteral("Modelo do Codex: gpt-5.5-codex…"));

    menu.findChild<QAction *>("ai.claudeEffort.xhigh")->trigger();
    menu.findChild<QAction *>("ai.provider.codex")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Stops the test here if a choice was lost, because the lines below index both entries.
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied.at(0).claudeEffort, QStringLiteral("xhigh"));
    // Choosing an effort leaves the other fields alone, so the unlisted model survives the edit.
    EXPECT_EQ(applied.at(0).claudeModel, QStringLiteral("claude-future-9"));
    EXPECT_EQ(applied.at(1).provider, AIPrefs::Provider::codex);
}

// In the English interface the submenu and the Codex prompt speak English.
TEST_F(AIMenuRendering, InEnglishTheSubmenuAndThePromptAreTranslated)
{
    QTranslator english;
    // Checked before the translator is installed, so a failed load leaves nothing behind in the
    // application.
    ASSERT_TRUE(english.load(QStringLiteral("vellumix_en"), QStringLiteral(VX_BINARY_DIR "/resources/translations")));
    QCoreApplication::installTranslator(&english);
    // Titles are translated as the items and the dialog are built, so both are made while the
    // translator is installed.
    const MenuItem menu = aiMenu(prefs, actions);
    QStringList titles{menu.title};
    for (const MenuItem &child : menu.children) {
        titles << child.title;
    }
    std::unique_ptr<QDialog> dialog(CodexModelPrompt::make(QString()));
    const QString promptTitle = dialog->windowTitle();
    // The translator is global to the application. It is removed before the comparisons, so that
    // later tests see Portuguese again.
    QCoreApplication::removeTranslator(&english);
    // The empty string is the entry without a title that stands before the settings entry.
    EXPECT_EQ(titles, (QStringList{"AI", "Default provider", "Claude Code model", "Claude Code effort",
                                   "Codex model: default…", QString(), "Tolvar Settings…"}));
    EXPECT_EQ(promptTitle, QStringLiteral("Codex model"));
}

TEST(AIMenuPlacement, TheStatusMenusTolvarSubmenuHoldsItAfterTheAppearanceWhileSignedIn)
{
    test::RecordedActions recorded;
    recorded.actions.aiMenu = [] { return std::optional<MenuItem>(aiMenu(AIPrefs(), {})); };
    MenuState state;
    state.signedIn = true;
    const MenuItem signedIn = tolvarSubmenu(state, recorded.actions);
    ASSERT_GE(signedIn.children.size(), 2);
    EXPECT_EQ(signedIn.children.at(0).key, QStringLiteral("appearance"));
    EXPECT_EQ(signedIn.children.at(1).key, QStringLiteral("ai"));
    // The aiMenu action still returns a menu here, so the entry's absence comes from the
    // signed-out state alone.
    state.signedIn = false;
    EXPECT_FALSE(findMenuItem(tolvarSubmenu(state, recorded.actions).children, QStringLiteral("ai")));
}

// The service's copy of the preferences; each read is counted.
class SavedAIPrefs : public AIPrefsAPI {
public:
    AIPrefs saved;
    int reads = 0;
    QCoro::Task<AIPrefs> getAIPrefs() override
    {
        ++reads;
        AIPrefs copy = saved;
        co_return copy;
    }
    // Echoes what it is given and leaves `saved` unchanged.
    QCoro::Task<AIPrefs> putAIPrefs(AIPrefs prefs) override { co_return prefs; }
};

// The saved choices load as the menu opens, from the main window's menu as
// from the status icon's, and an opened main-window menu shows them at once.
TEST(AIMenuLoading, OpeningEitherMenuLoadsTheSavedChoices)
{
    // Each pass builds its own menus, store and service, so the read count starts at zero for both
    // ways of opening.
    for (const bool fromMainWindow : {true, false}) {
        test::MemoryDefaults defaults;
        DesktopColorScheme desktop;
        AppAppearance appearance{desktop};
        Updater updater{std::make_shared<test::FakeHttpTransport>(), nullptr, [](const QUrl &) {}, {QUrl(), 0, false}};
        ApplicationMenus menus(defaults, appearance, updater);
        menus.readState = [](MenuState &state) { state.signedIn = true; };
        auto api = std::make_shared<SavedAIPrefs>();
        // Differs from the default, medium, so a checked "Alto" can only come from the service's
        // copy.
        api->saved.claudeEffort = QStringLiteral("high");
        AIPrefsStore store(api);
        wireAIMenu(menus, store, [] { return true; }, [] {}, [](const QString &) { return std::nullopt; });

        if (fromMainWindow) {
            // Building this menu is what loads the choices. The fake answers without suspending,
            // so they are in place by the time the menu is returned.
            std::unique_ptr<QMenu> menu(mainWindowMenuFor(menus));
            EXPECT_EQ(api->reads, 1);
            EXPECT_EQ(checkedIn(*menu, "ai.claudeEffort"), QStringList{"Alto"});
        } else {
            StatusItem status(menus, [] { return false; });
            // Emitted by hand in place of opening the menu on screen; this signal starts the load.
            emit status.menu().aboutToShow();
            EXPECT_EQ(api->reads, 1);
            EXPECT_EQ(checkedIn(status.menu(), "ai.claudeEffort"), QStringList{"Alto"});
        }
        EXPECT_TRUE(store.loaded()) << fromMainWindow;
        EXPECT_EQ(store.prefs().claudeEffort, QStringLiteral("high"));
        // Loaded once: opening again reads nothing more.
        std::unique_ptr<QMenu> again(mainWindowMenuFor(menus));
        // The store is shared by both menus, so the count stays at 1 even when the first opening
        // was the status icon's.
        EXPECT_EQ(api->reads, 1);
    }
}

TEST(CodexModelPromptTest, HoldsTheCurrentNameInAFieldWithSaveAsTheDefault)
{
    std::unique_ptr<QDialog> dialog(CodexModelPrompt::make(QStringLiteral("o4-mini")));
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("codexModel"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("o4-mini"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("gpt-5.5-codex"));
    EXPECT_EQ(field->width(), 260);
    // Collects every default button, so the comparison proves both that there is exactly one and
    // that it is "Salvar".
    QStringList defaults;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isDefault()) {
            defaults.append(button->text());
        }
    }
    EXPECT_EQ(defaults, QStringList{QStringLiteral("Salvar")});
}

} // namespace
} // namespace vx
