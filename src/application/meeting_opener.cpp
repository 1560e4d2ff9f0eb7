/*
 * Keeps at most one meeting window and loads pages into it through hand-off codes fetched
 * asynchronously. Opening sets the window's target first and then fetches a code, which is used
 * only if that window and target are still current when it arrives. Closing clears the stored
 * website data in a separate task. Both tasks hold the shared alive flag and test it after
 * waiting, since the opener may be destroyed meanwhile.
 */
#include "application/meeting_opener.h"

#include "copilot/meet_web_session.h"
#include "platform/defaults.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/api_error.h"

#include <QCoreApplication>

namespace vx {

MeetingOpener::MeetingOpener(Host &host, QUrl publicURL, Clock &clock, Defaults &defaults,
                             WebDataStoreRemover &remover)
    : m_host(host), m_publicURL(std::move(publicURL)), m_clock(clock), m_defaults(defaults), m_remover(remover)
{
}

MeetingOpener::~MeetingOpener()
{
    *m_alive = false;
    // The window can still report its closing while it is being destroyed with the members, so the
    // callback goes first.
    if (m_window) {
        m_window->onClosed = nullptr;
    }
}

void MeetingOpener::openMeeting(const MeetTarget &target)
{
    if (!m_host.signedIn()) {
        m_host.showSignIn();
        return;
    }
    if (!m_window) {
        m_window = m_host.makeWindow(m_host.userId());
        const quint64 id = ++m_windowId;
        const auto alive = m_alive;
        m_window->onClosed = [this, alive, id] {
            if (*alive && id == m_windowId) {
                release();
            }
        };
    }
    m_window->show();
    // A window already on this target is only brought up, without spending a new code.
    if (!target.needsLoad(m_window->target(), m_window->currentUrl(), m_publicURL)) {
        return;
    }
    // Set before the fetch starts, because the answer is matched against it: if B is asked for
    // while A's code is under way, A's code is dropped.
    m_window->setTarget(target);
    const quint64 id = m_windowId;
    spawn(lcCopilot(), "abrir a reunião", [this, target, id] { return loadHandoff(target, id); });
}

QCoro::Task<> MeetingOpener::loadHandoff(MeetTarget target, quint64 windowId)
{
    const auto alive = m_alive;
    // The alive flag is tested first, as the members may be read only while the opener exists.
    const auto stillAsked = [this, alive, windowId, &target] {
        return *alive && m_window && m_windowId == windowId && m_window->target() == target;
    };
    try {
        const QString code = co_await m_host.handoffCode();
        if (stillAsked()) {
            m_window->load(target, code);
        }
    } catch (const APIError &error) {
        if (!stillAsked()) {
            co_return;
        }
        qCWarning(lcCopilot) << "meeting hand-off failed:" << error.describe();
        m_window->setTarget(std::nullopt);
        m_host.alert(QCoreApplication::translate("Meeting", "Reunião"),
                     QCoreApplication::translate("Meeting",
                                                 "Não deu para abrir a reunião. Confira a conexão e tente de novo."));
    }
}

void MeetingOpener::release()
{
    // Not from inside the window's own close handling: it goes a moment later.
    std::shared_ptr<MeetWindow> closing(m_window.release());
    // Outdates any fetch still running for the window just given up.
    ++m_windowId;
    if (closing) {
        closing->onClosed = nullptr;
        // The empty callback exists to hold the last reference until the clock has run it.
        m_clock.schedule(0ms, [closing] {});
    }
}

void MeetingOpener::closeAll()
{
    if (m_window) {
        // Cleared before closing so that release runs once, from here.
        m_window->onClosed = nullptr;
        m_window->close();
        release();
    }
    if (m_removing) {
        return;
    }
    m_removing = true;
    spawn(lcCopilot(), "apagar os dados das reuniões", [this] { return removeStores(); });
}

QCoro::Task<> MeetingOpener::removeStores()
{
    const auto alive = m_alive;
    const QStringList entries = m_defaults.stringListValue(MeetWebSession::kSessionsKey).value_or(QStringList());
    for (const QString &entry : entries) {
        const std::optional<QUuid> id = MeetWebSession::parse(entry);
        if (!id) {
            continue;
        }
        // Up to five tries with four pauses of 500 ms between them. An entry is forgotten only
        // once its store is gone, so one that resists stays listed for the next sign-out.
        for (int attempt = 1; attempt <= kRemoveAttempts; ++attempt) {
            const bool gone = co_await m_remover.remove(*id);
            if (!*alive) {
                co_return;
            }
            if (gone) {
                MeetWebSession::forget(*id, m_defaults);
                break;
            }
            if (attempt < kRemoveAttempts) {
                co_await m_clock.sleep(kRemoveRetry);
                if (!*alive) {
                    co_return;
                }
            } else {
                qCWarning(lcCopilot) << "meeting web data not removed:" << entry;
            }
        }
    }
    m_removing = false;
}

} // namespace vx
