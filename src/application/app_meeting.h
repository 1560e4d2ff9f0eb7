#pragma once

#include "application/meeting_opener.h"
#include "platform/paths.h"

#include <memory>

class QQmlEngine;

namespace vx {

class AppModel;
class MeetWebProfiles;

// The meeting window of this application: the meeting rules over the real
// window, the service's hand-off and the user's website data stores.
class AppMeeting : public MeetingPort, private MeetingOpener::Host {
public:
    AppMeeting(AppModel &model, QQmlEngine &engine, const Paths &paths);
    ~AppMeeting() override;

    bool available() const override { return true; }
    void openMeeting(const MeetTarget &target) override;
    void closeAll() override;

    MeetingOpener &opener() { return *m_opener; }

private:
    bool signedIn() const override;
    std::optional<QString> userId() const override;
    void showSignIn() override;
    std::unique_ptr<MeetWindow> makeWindow(const std::optional<QString> &userId) override;
    QCoro::Task<QString> handoffCode() override;
    void alert(const QString &title, const QString &text) override;

    AppModel &m_model;
    QQmlEngine &m_engine;
    std::unique_ptr<MeetWebProfiles> m_profiles;
    std::unique_ptr<MeetingOpener> m_opener;
};

} // namespace vx
