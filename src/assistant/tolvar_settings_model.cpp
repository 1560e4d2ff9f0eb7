/*
 * Holds the last status and the state of an activation run, and changes them from three
 * coroutines: load() asks once, follow() asks at an interval, and run() activates, then polls
 * until the executor is online or the attempts are used up. They share this state without locks,
 * relying on a single thread. Each may resume after the model is gone, so after a wait they test a
 * copied alive flag before touching a member. A failed status request leaves the last status in
 * place.
 */
#include "assistant/tolvar_settings_model.h"

#include "service/api_error.h"

namespace vx {

TolvarSettingsModel::TolvarSettingsModel(AIPrefsStore &prefs, AgentStatusFetch fetchStatus,
                                         std::function<TolvarActivator()> activator, std::shared_ptr<Clock> clock,
                                         Millis settle, int attempts, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_fetchStatus(std::move(fetchStatus)), m_activator(std::move(activator)),
      m_clock(std::move(clock)), m_settle(settle), m_attempts(attempts)
{
}

// Coroutines still waiting hold their own share of this flag, so it outlives the model and tells
// them to stop.
TolvarSettingsModel::~TolvarSettingsModel()
{
    *m_alive = false;
}

QList<TolvarSettingsModel::MCPRow> TolvarSettingsModel::mcpRows() const
{
    QList<MCPRow> rows;
    if (!m_status) {
        return rows;
    }
    const QStringList &disabled = m_prefs.prefs().mcpDisabled;
    for (const AgentMCPServer &server : m_status->switchableMCP()) {
        rows.append({server.name, server.type, !disabled.contains(server.name)});
    }
    return rows;
}

QCoro::Task<> TolvarSettingsModel::load()
{
    // Copied before the first wait: reading m_alive itself after the destructor would already be a
    // use of the destroyed object.
    const auto alive = m_alive;
    if (!m_prefs.loaded()) {
        co_await m_prefs.load();
        if (!*alive) {
            co_return;
        }
    }
    try {
        AgentLiveStatus answer = co_await m_fetchStatus();
        if (*alive) {
            setStatus(std::move(answer));
        }
    } catch (const APIError &) {
    }
}

QCoro::Task<> TolvarSettingsModel::run(bool replaceKey)
{
    // No wait lies between this test and setting the working state, so two runs cannot both pass
    // it.
    if (m_activation.kind == Activation::Kind::working) {
        co_return;
    }
    setActivation(Activation::working());
    const auto alive = m_alive;
    // A local copy, so that the object activate() runs on lives in this coroutine until the answer
    // is there, whatever happens to the model.
    const TolvarActivator activator = m_activator();
    const TolvarActivator::Outcome outcome = co_await activator.activate(replaceKey);
    if (!*alive) {
        co_return;
    }
    switch (outcome.kind) {
    case TolvarActivator::Outcome::Kind::needsInstall:
        setActivation(Activation::needsInstall(outcome.text));
        co_return;
    case TolvarActivator::Outcome::Kind::failed:
        setActivation(Activation::failed(outcome.text));
        co_return;
    case TolvarActivator::Outcome::Kind::ok:
        break;
    }
    // A status from before the restart may still say online: only answers
    // of this run count.
    bool seenOnline = false;
    // Each check sleeps first, giving the restarted unit time to connect. With the defaults that
    // is at most 5 sleeps of 2000 ms, 10 seconds plus the requests. A failed request uses up its
    // attempt.
    for (int check = 1; check <= m_attempts && !seenOnline; ++check) {
        co_await m_clock->sleep(m_settle);
        if (!*alive) {
            co_return;
        }
        try {
            AgentLiveStatus answer = co_await m_fetchStatus();
            if (!*alive) {
                co_return;
            }
            seenOnline = answer.online;
            setStatus(std::move(answer));
        } catch (const APIError &) {
            if (!*alive) {
                co_return;
            }
        }
    }
    // With the stored key kept, newKey is false and replacing it is offered; after a fresh key it
    // is not.
    setActivation(seenOnline ? Activation::connected() : Activation::stillOffline(!outcome.newKey));
}

QCoro::Task<> TolvarSettingsModel::follow()
{
    const auto alive = m_alive;
    const quint64 following = ++m_following;
    // The alive flag comes first, since m_following may be read only while the model exists. A
    // later follow() or stopFollowing() raises the counter, and the older loop ends when it next
    // looks.
    const auto current = [this, alive, following] { return *alive && following == m_following; };
    while (current()) {
        co_await m_clock->sleep(kFollowInterval);
        if (!current() || m_activation.kind == Activation::Kind::working) {
            // Goes back to the loop's condition, which ends a stale loop and lets a current one
            // sleep again while a run is working.
            continue;
        }
        try {
            AgentLiveStatus answer = co_await m_fetchStatus();
            if (current()) {
                setStatus(std::move(answer));
            }
        } catch (const APIError &) {
            // The last status stays, as after a failed load.
        }
    }
}

void TolvarSettingsModel::setStatus(AgentLiveStatus status)
{
    if (m_status == status) {
        return;
    }
    m_status = std::move(status);
    emit statusChanged();
}

void TolvarSettingsModel::setActivation(Activation activation)
{
    if (m_activation == activation) {
        return;
    }
    m_activation = std::move(activation);
    emit activationChanged();
}

} // namespace vx
