/*
 * Builds the "IA" menu from the current preferences and connects its entries to the store that
 * saves them. aiMenu only describes the menu, and wireAIMenu supplies the actions, rebuilds on
 * prefsChanged and starts the first load when the menus are shown. A choice travels as a small
 * edit function through AIMenuActions::update to the store, run as a spawned task.
 * AppTolvarSettings creates the settings model and window on demand, and LiveAIPrefs passes a
 * reset on to the store and then to its listener.
 */
#include "application/app_ai_prefs.h"

#include "application/app_model.h"
#include "application/menus/application_menus.h"
#include "assistant/tolvar_settings_model.h"
#include "assistant/tolvar_settings_window_controller.h"
#include "platform/logging.h"
#include "platform/spawn.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace vx {

namespace {

// A submenu of exclusive choices, the current one checked.
MenuItem picker(const QString &key, const QString &title, const QList<AIPrefs::Option> &options,
                const QString &current, const AIMenuActions &actions, QString AIPrefs::*field)
{
    // The pointer to member tells which preference the submenu edits, so one function serves both
    // the model and the effort.
    QList<MenuItem> entries;
    for (const AIPrefs::Option &option : options) {
        std::function<void()> choose;
        if (actions.update) {
            // Everything is captured by value because the entry's action runs long after this loop
            // and its `option` are gone.
            choose = [update = actions.update, field, value = option.id] {
                update([field, value](AIPrefs &prefs) { prefs.*field = value; });
            };
        }
        // Entry keys extend the submenu's key: under "ai.claudeEffort", an option with id "x"
        // becomes "ai.claudeEffort.x".
        entries.append(MenuItem::check(key + QLatin1Char('.') + option.id, option.label, option.id == current, choose));
    }
    return MenuItem::submenu(key, title, entries);
}

} // namespace

QString codexModelTitle(const QString &codexModel)
{
    if (codexModel.isEmpty()) {
        return QCoreApplication::translate("AIMenu", "Modelo do Codex: padrão…");
    }
    return QCoreApplication::translate("AIMenu", "Modelo do Codex: %1…").arg(codexModel);
}

MenuItem aiMenu(const AIPrefs &prefs, const AIMenuActions &actions)
{
    QList<MenuItem> providers;
    for (AIPrefs::Provider provider : AIPrefs::providers()) {
        std::function<void()> choose;
        // Without an update function the entries are still listed, but with an empty action.
        if (actions.update) {
            choose = [update = actions.update, provider] {
                update([provider](AIPrefs &edited) { edited.provider = provider; });
            };
        }
        providers.append(MenuItem::check(QStringLiteral("ai.provider.") + AIPrefs::rawValue(provider),
                                         AIPrefs::label(provider), prefs.provider == provider, choose));
    }
    return MenuItem::submenu(
        QStringLiteral("ai"), QCoreApplication::translate("AIMenu", "IA"),
        {
            MenuItem::submenu(QStringLiteral("ai.provider"), QCoreApplication::translate("AIMenu", "Provedor padrão"), providers),
            picker(QStringLiteral("ai.claudeModel"), QCoreApplication::translate("AIMenu", "Modelo do Claude Code"), AIPrefs::claudeModels(),
                   prefs.claudeModel, actions, &AIPrefs::claudeModel),
            picker(QStringLiteral("ai.claudeEffort"), QCoreApplication::translate("AIMenu", "Esforço do Claude Code"), AIPrefs::efforts(),
                   prefs.claudeEffort, actions, &AIPrefs::claudeEffort),
            MenuItem::action(QStringLiteral("ai.codexModel"), codexModelTitle(prefs.codexModel), actions.askCodexModel),
            MenuItem::separator(),
            MenuItem::action(QStringLiteral("ai.tolvarSettings"), QCoreApplication::translate("AIMenu", "Ajustes do Tolvar…"), actions.openTolvar),
        });
}

void LiveAIPrefs::reset()
{
    m_store->reset();
    if (onReset) {
        // The callback is copied first, so it may replace or clear onReset while it is running.
        const auto told = onReset;
        told();
    }
}

AppTolvarSettings::AppTolvarSettings(AppModel &model, AIPrefsStore &prefs, QQmlEngine &engine,
                                     std::function<void(const QString &)> copyText)
    : m_app(model), m_prefs(prefs), m_engine(engine), m_copyText(std::move(copyText))
{
}

AppTolvarSettings::~AppTolvarSettings()
{
    // The window goes first: it binds to the model.
    m_window.reset();
}

void AppTolvarSettings::show()
{
    // Model and window are created together, so testing the model is enough; later calls reuse
    // both.
    if (!m_model) {
        APIClient *api = &m_app.api();
        AgentStatusFetch fetch = [api]() { return api->send<AgentLiveStatus>("GET", AgentLiveStatus::kPath); };
        std::function<TolvarActivator()> activator = [api] {
            // Aliasing an empty shared_ptr gives a pointer that owns nothing, so the API client is
            // not deleted through it. The clock below is passed the same way, and both have to
            // outlive the settings model.
            return TolvarActivator::live(std::shared_ptr<AgentKeyAPI>(std::shared_ptr<AgentKeyAPI>(), api));
        };
        m_model = std::make_unique<TolvarSettingsModel>(m_prefs, std::move(fetch), std::move(activator),
                                                        std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &m_app.clock()));
        // The guarded pointer turns the callback into a no-op once the application model has been
        // destroyed.
        QPointer<AppModel> app(&m_app);
        m_model->organize = [app] {
            if (app) {
                app->openMigration();
            }
        };
        // The hot key factory is consulted only here, so setHotKeys has no effect after the first
        // show.
        m_window = std::make_unique<TolvarSettingsWindowController>(m_engine, *m_model, m_app.defaults(), m_copyText,
                                                                    m_makeHotKeys ? m_makeHotKeys() : nullptr);
    }
    m_app.seams().windows->activate();
    m_window->show();
}

void AppTolvarSettings::close()
{
    if (m_window) {
        m_window->close();
    }
}

void wireAIMenu(ApplicationMenus &menus, AIPrefsStore &store, std::function<bool()> signedIn,
                std::function<void()> openTolvar,
                std::function<std::optional<QString>(const QString &current)> askCodexModel)
{
    // The actions and menu callbacks below keep this raw pointer, so the store must stay alive for
    // as long as they can run.
    AIPrefsStore *prefs = &store;
    AIMenuActions actions;
    actions.update = [prefs](AIPrefsStore::Change change) {
        spawn(lcApp(), "AI preferences update", [prefs, change] { return prefs->update(change); });
    };
    actions.askCodexModel = [prefs, ask = std::move(askCodexModel)] {
        // After the menu has closed: the prompt is modal.
        QTimer::singleShot(0, [prefs, ask] {
            // The current name is read when the prompt opens, not when the menu was built. No
            // answer leaves the preference alone, while an empty text is still passed on to the
            // store.
            const std::optional<QString> name = ask(prefs->prefs().codexModel);
            if (name) {
                spawn(lcApp(), "Codex model", [prefs, text = *name] { return prefs->setCodexModel(text); });
            }
        });
    };
    actions.openTolvar = std::move(openTolvar);
    // The menu is built from the preferences at each call, so a fresh evaluation is enough to move
    // the check marks.
    menus.actions().aiMenu = [prefs, actions]() -> std::optional<MenuItem> { return aiMenu(prefs->prefs(), actions); };

    // The flag is shared between the handler and the running load, so showing the menus again
    // meanwhile does not start a second load.
    auto loading = std::make_shared<bool>(false);
    // The handler already installed is kept and runs first, even when no load is needed.
    const auto shown = menus.actions().menusShown;
    menus.actions().menusShown = [prefs, loading, shown, signedIn = std::move(signedIn)] {
        if (shown) {
            shown();
        }
        // If the store still does not count as loaded after a load has finished, the next showing
        // tries again.
        if (!signedIn() || prefs->loaded() || *loading) {
            return;
        }
        *loading = true;
        spawn(lcApp(), "AI preferences load", [prefs, loading]() -> QCoro::Task<> {
            co_await prefs->load();
            *loading = false;
        });
    };
    ApplicationMenus *changed = &menus;
    // With the menus as context, the connection ends when either the store or the menus are
    // destroyed.
    QObject::connect(&store, &AIPrefsStore::prefsChanged, &menus, [changed] { changed->notifyChanged(); });
}

} // namespace vx
