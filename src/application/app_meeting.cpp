/*
 * Connects the meeting opener to the application. openMeeting() and closeAll() go straight to the
 * opener, which calls back through its Host interface, implemented here, for the session's state,
 * a window, a hand-off code and alerts.
 */
#include "application/app_meeting.h"

#include "application/app_link.h"
#include "application/app_model.h"
#include "copilot/meet_web_profiles.h"
#include "copilot/meet_window_controller.h"
#include "platform/app_config.h"
#include "platform/workspace.h"

namespace vx {

AppMeeting::AppMeeting(AppModel &model, QQmlEngine &engine, const Paths &paths)
    : m_model(model), m_engine(engine), m_profiles(std::make_unique<MeetWebProfiles>(paths, model.clock()))
{
    // The Host base is private, so the conversion has to happen inside this class.
    MeetingOpener::Host &host = *this;
    m_opener = std::make_unique<MeetingOpener>(host, AppConfig::apiBase(), model.clock(), model.defaults(),
                                               *m_profiles);
}

// Defined here, where MeetWebProfiles is complete, as its unique_ptr needs. The opener is declared
// last and so goes before the profiles it was given.
AppMeeting::~AppMeeting() = default;

void AppMeeting::openMeeting(const MeetTarget &target)
{
    m_opener->openMeeting(target);
}

void AppMeeting::closeAll()
{
    m_opener->closeAll();
}

bool AppMeeting::signedIn() const
{
    return m_model.session().token().has_value();
}

std::optional<QString> AppMeeting::userId() const
{
    const auto &user = m_model.session().me();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

void AppMeeting::showSignIn()
{
    m_model.seams().signIn->showSignIn();
}

std::unique_ptr<MeetWindow> AppMeeting::makeWindow(const std::optional<QString> &userId)
{
    // The link handlers hold the model's pointer and not this object, so they depend only on the
    // model.
    AppModel *model = &m_model;
    MeetWindowController::Links links;
    links.isAppLink = [](const QString &link) { return AppLink::fromUrl(link).has_value(); };
    links.openInApp = [model](const QString &link) {
        if (const auto deep = AppLink::fromUrl(link)) {
            model->open(*deep);
        }
    };
    links.openInBrowser = openExternalUrl;
    return std::make_unique<MeetWindowController>(m_engine, *m_profiles, m_model.defaults(), AppConfig::apiBase(),
                                                  userId, std::move(links));
}

QCoro::Task<QString> AppMeeting::handoffCode()
{
    return m_model.api().webHandoff();
}

void AppMeeting::alert(const QString &title, const QString &text)
{
    // A test run neither raises the application nor shows anything.
    if (m_model.isTestRun()) {
        return;
    }
    m_model.seams().windows->activate();
    m_model.alert(title, text);
}

} // namespace vx
