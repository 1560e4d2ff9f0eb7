// The assistant settings window: before any status, while activating, with
// an activation that failed, that needs the executor installed, or that kept
// a stale key, and online with MCP servers (one switched off) and without;
// online, the copilot's hot keys show too, one of them changed.

#include "scene.h"
#include "still_keys.h"

#include "assistant/tolvar_settings_model.h"
#include "assistant/tolvar_settings_window_controller.h"
#include "copilot/copilot_hot_key_row.h"
#include "copilot/copilot_hot_keys.h"
#include "speech/key_label.h"
#include "support/memory_defaults.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "service/api_error.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <optional>

namespace vx::shots {

namespace {

// Keeps the preferences in memory: a put replaces what later gets return, and neither call
// suspends.
class StoredPrefs final : public AIPrefsAPI {
public:
    AIPrefs stored;
    QCoro::Task<AIPrefs> getAIPrefs() override
    {
        const AIPrefs answer = stored;
        co_return answer;
    }
    QCoro::Task<AIPrefs> putAIPrefs(AIPrefs prefs) override
    {
        stored = prefs;
        co_return prefs;
    }
};

class FixedKey final : public AgentKeyAPI {
public:
    QCoro::Task<QString> newAgentKey() override { co_return QStringLiteral("vxa_shot"); }
};

// Selects what render() prepares. Every value but none presses activate; working never finishes in
// time, failed exits with 5, needsInstall leaves out the unit file, and staleKey writes an env
// file beforehand.
enum class Outcome { none, working, failed, needsInstall, staleKey };

// One picture's setup; name is also the saved picture's name. An empty status makes the fetch
// throw offline, which differs from a status that arrives with online unset.
struct Shot {
    const char *name;
    std::optional<AgentLiveStatus> status;
    Outcome outcome = Outcome::none;
    QStringList disabled = {};
    bool hotKeys = false;
};

AgentLiveStatus online(QList<AgentMCPServer> mcp)
{
    AgentLiveStatus status;
    status.online = true;
    status.version = QStringLiteral("0.9.1");
    status.projects = {{QStringLiteral("site"), std::nullopt, std::nullopt},
                       {QStringLiteral("vellumix"), std::nullopt, std::nullopt}};
    status.mcp = std::move(mcp);
    return status;
}

// Takes the shot by value because the scene lambdas pass a temporary and return the task; the copy
// lives in the coroutine's frame. The locals are declared so that each outlives those built on it,
// since the model and window are still in use across the wait.
QCoro::Task<> render(Context &context, Shot shot)
{
    AppAppearance::setShared(&context.appearance());
    const std::unique_ptr<Defaults> defaults = Defaults::live();
    const std::shared_ptr<Clock> clock = Clock::live();
    auto prefsApi = std::make_shared<StoredPrefs>();
    prefsApi->stored.mcpDisabled = shot.disabled;
    AIPrefsStore prefs(prefsApi);
    QTemporaryDir home;
    // An env file that already holds a key is what sets this case apart; the directory and its
    // files are removed when render() ends.
    if (shot.outcome == Outcome::staleKey) {
        QFile env(home.filePath(QStringLiteral("env")));
        if (env.open(QIODevice::WriteOnly)) {
            env.write("TOLVAR_AGENT_KEY=old\n");
        }
    }
    // Opening for writing creates the file, and an empty one is enough here. It is missing just
    // for needsInstall.
    if (shot.outcome != Outcome::needsInstall) {
        QFile unit(home.filePath(QStringLiteral("unit")));
        (void)unit.open(QIODevice::WriteOnly);
    }
    const Outcome outcome = shot.outcome;
    // Captures home by reference, which holds because home is declared before the model and so
    // destroyed after it.
    auto activator = [&home, clock, outcome] {
        TolvarActivator made;
        made.api = std::make_shared<FixedKey>();
        made.envFile = home.filePath(QStringLiteral("env"));
        made.unitFile = home.filePath(QStringLiteral("unit"));
        made.apiBase = QUrl(QStringLiteral("https://vellumix.example.dev/"));
        made.run = [clock, outcome](QString, QStringList) -> QCoro::Task<int> {
            // 3,600,000 ms is one hour, far beyond the wait below, so the picture catches the
            // activation still running.
            if (outcome == Outcome::working) {
                co_await clock->sleep(Millis(3'600'000));
            }
            // Stands in for the command's exit code without starting a process: 5 for failed, 0
            // for the other outcomes.
            co_return outcome == Outcome::failed ? 5 : 0;
        };
        return made;
    };
    const std::optional<AgentLiveStatus> status = shot.status;
    AgentStatusFetch fetch = [status]() -> QCoro::Task<AgentLiveStatus> {
        if (!status) {
            throw APIError::offline();
        }
        const AgentLiveStatus answer = *status;
        co_return answer;
    };
    TolvarSettingsModel model(prefs, fetch, activator, clock, Millis(0), 1);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The hot keys are kept in memory, so the changed chord is not written to the live defaults
    // that the window controller receives.
    test::MemoryDefaults keyDefaults;
    AcceptingRegistrar registrar;
    CopilotHotKeys keys(keyDefaults, registrar, [](quint16 code) -> std::optional<QString> {
        const auto name = KeyLabel::asciiKeyName(code);
        return name ? std::optional<QString>(name->toLower()) : std::nullopt;
    });
    // Stays null unless the shot asks for hot keys, and the window is then built without that
    // section.
    std::unique_ptr<CopilotHotKeysSection> section;
    if (shot.hotKeys) {
        // Ctrl+Alt+K in place of the default toggle.
        keys.set(HotKeyCombo{40, HotKeyCombo::kControl | HotKeyCombo::kOption}, CopilotHotKeys::Slot::toggle);
        // Built after the chord is set, so the section starts from the changed combination.
        section = std::make_unique<CopilotHotKeysSection>(keys, &noMonitor);
    }
    TolvarSettingsWindowController controller(engine, model, *defaults, {}, std::move(section));
    // The window must be shown and resized before activation, and the wait that follows covers
    // both the layout and the activation's result.
    controller.show();
    // Tall enough to show the whole form, the MCP switches included.
    controller.window()->resize(TolvarSettingsWindowController::kSize.width(), shot.hotKeys ? 1000 : 860);
    if (shot.outcome != Outcome::none) {
        controller.view().activate();
    }
    co_await context.settle(600);
    context.save(controller.window(), QString::fromLatin1(shot.name));
    controller.close();
}

// The names matter: a shot switches a server off by listing its name in disabled, as the connected
// scene does with "github".
const QList<AgentMCPServer> kServers{{QStringLiteral("tolvar"), QStringLiteral("stdio")},
                                     {QStringLiteral("files"), QStringLiteral("stdio")},
                                     {QStringLiteral("github"), QStringLiteral("http")}};

const SceneRegistrar none("tolvar-settings-offline", [](Context &context) {
    return render(context, {"tolvar-settings-offline", std::nullopt});
});

const SceneRegistrar working("tolvar-settings-working", [](Context &context) {
    return render(context, {"tolvar-settings-working", std::nullopt, Outcome::working});
});

const SceneRegistrar failed("tolvar-settings-failed", [](Context &context) {
    return render(context, {"tolvar-settings-failed", std::nullopt, Outcome::failed});
});

const SceneRegistrar install("tolvar-settings-needs-install", [](Context &context) {
    return render(context, {"tolvar-settings-needs-install", std::nullopt, Outcome::needsInstall});
});

const SceneRegistrar stale("tolvar-settings-stale-key", [](Context &context) {
    // A default status is passed instead of none, so the fetch succeeds and does not throw.
    AgentLiveStatus offline;
    return render(context, {"tolvar-settings-stale-key", offline, Outcome::staleKey});
});

const SceneRegistrar connected("tolvar-settings-connected", [](Context &context) {
    // Uses staleKey so that an env file exists and activate() runs with exit code 0, while the
    // fetch reports online. Of the three servers, "github" is in the disabled list.
    return render(context, {"tolvar-settings-connected", online(kServers), Outcome::staleKey, {QStringLiteral("github")}, true});
});

const SceneRegistrar onlineEmpty("tolvar-settings-online-no-servers", [](Context &context) {
    return render(context, {"tolvar-settings-online-no-servers", online({})});
});

} // namespace

} // namespace vx::shots
