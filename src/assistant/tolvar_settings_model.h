#pragma once

#include "assistant/ai_prefs_store.h"
#include "assistant/tolvar_activator.h"
#include "platform/clock.h"
#include "service/agent_live_status.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// The model of the assistant settings window: the executor's last known
// status, the activation on this computer and the wait for the executor to
// come online after it, and the MCP servers the user may switch off. Made
// once by the window manager and kept with its window. Main thread only.
class TolvarSettingsModel : public QObject {
    Q_OBJECT
public:
    // Where the activation on this computer stands.
    struct Activation {
        enum class Kind { idle, working, connected, stillOffline, needsInstall, failed };
        Kind kind = Kind::idle;
        // stillOffline: the run kept the stored key, which may be stale.
        bool canReplaceKey = false;
        // needsInstall: where the executor's unit is looked for; failed: the
        // message.
        QString text;

        static Activation idle() { return {}; }
        static Activation working() { return {Kind::working, false, {}}; }
        static Activation connected() { return {Kind::connected, false, {}}; }
        static Activation stillOffline(bool canReplaceKey) { return {Kind::stillOffline, canReplaceKey, {}}; }
        static Activation needsInstall(QString unitPath) { return {Kind::needsInstall, false, std::move(unitPath)}; }
        static Activation failed(QString message) { return {Kind::failed, false, std::move(message)}; }
        bool operator==(const Activation &) const = default;
    };

    // One switchable MCP server; `on` when the preferences do not list it.
    struct MCPRow {
        QString name;
        QString type;
        bool on = true;
        bool operator==(const MCPRow &) const = default;
    };

    static constexpr Millis kSettle{2000};
    static constexpr int kAttempts = 5;
    // How often the status is asked for again while the window is on screen.
    static constexpr Millis kFollowInterval{5000};

    TolvarSettingsModel(AIPrefsStore &prefs, AgentStatusFetch fetchStatus, std::function<TolvarActivator()> activator,
                        std::shared_ptr<Clock> clock, Millis settle = kSettle, int attempts = kAttempts,
                        QObject *parent = nullptr);
    ~TolvarSettingsModel() override;

    AIPrefsStore &prefs() const { return m_prefs; }
    const std::optional<AgentLiveStatus> &status() const { return m_status; }
    const Activation &activation() const { return m_activation; }
    // Status present and online.
    bool online() const { return m_status && m_status->online; }
    // The switchable servers of the status, in its order; none without one.
    QList<MCPRow> mcpRows() const;

    // The migration's entry; does nothing until the window manager sets it.
    std::function<void()> organize;

    // Loads the preferences when they never were, then asks for the status once.
    QCoro::Task<> load();
    // One activation run; a second one while a run works starts nothing.
    // Only statuses answered during the run decide whether the executor came
    // online.
    QCoro::Task<> run(bool replaceKey);
    // While the window is on screen: the status again every kFollowInterval
    // (an activation run asks for itself meanwhile), so that an executor
    // coming online or going away shows. Returns at stopFollowing(), or once
    // another follow() began.
    QCoro::Task<> follow();
    void stopFollowing() { ++m_following; }

signals:
    void statusChanged();
    void activationChanged();

private:
    void setStatus(AgentLiveStatus status);
    void setActivation(Activation activation);

    AIPrefsStore &m_prefs;
    AgentStatusFetch m_fetchStatus;
    std::function<TolvarActivator()> m_activator;
    std::shared_ptr<Clock> m_clock;
    Millis m_settle;
    int m_attempts;
    std::optional<AgentLiveStatus> m_status;
    Activation m_activation;
    quint64 m_following = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
