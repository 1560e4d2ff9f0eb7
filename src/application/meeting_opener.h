#pragma once

#include "application/meeting_port.h"
#include "copilot/meet_window.h"
#include "platform/clock.h"

#include <QUrl>

#include <memory>

namespace vx {

class Defaults;

// The window manager's meeting rules: one meeting window at a time, loaded
// through a one-time hand-off code only when the page does not already show
// what is asked, and its stored website data removed at sign-out.
class MeetingOpener : public MeetingPort {
public:
    // What the rules need of the rest of the application.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool signedIn() const = 0;
        virtual std::optional<QString> userId() const = 0;
        virtual void showSignIn() = 0;
        virtual std::unique_ptr<MeetWindow> makeWindow(const std::optional<QString> &userId) = 0;
        // A one-time hand-off code from the service; throws APIError.
        virtual QCoro::Task<QString> handoffCode() = 0;
        // An informational alert in front (nothing under the test programs).
        virtual void alert(const QString &title, const QString &text) = 0;
    };

    // A store that resists removal is tried this often, this far apart.
    static constexpr int kRemoveAttempts = 5;
    static constexpr Millis kRemoveRetry = 500ms;

    MeetingOpener(Host &host, QUrl publicURL, Clock &clock, Defaults &defaults, WebDataStoreRemover &remover);
    ~MeetingOpener() override;

    bool available() const override { return true; }
    void openMeeting(const MeetTarget &target) override;
    void closeAll() override;

    // The current window; none while closed.
    MeetWindow *window() const { return m_window.get(); }
private:
    QCoro::Task<> loadHandoff(MeetTarget target, quint64 windowId);
    QCoro::Task<> removeStores();
    void release();

    Host &m_host;
    QUrl m_publicURL;
    Clock &m_clock;
    Defaults &m_defaults;
    WebDataStoreRemover &m_remover;
    std::unique_ptr<MeetWindow> m_window;
    // Which window is current: a code fetched for an earlier one is dropped.
    quint64 m_windowId = 0;
    bool m_removing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
