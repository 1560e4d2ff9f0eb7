#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace vx {

// Which pages stay in the meeting window, which go to the desktop's handler
// (browser, mail) and which open inside the application. Pure rules.
struct MeetNavigation {
    enum class Kind { openInApp, allow, openInBrowser, cancel };
    Kind kind = Kind::cancel;
    // The deep link, as written, for openInApp.
    QString appLink;

    bool operator==(const MeetNavigation &) const = default;
};

namespace MeetWebPolicy {

// Whether a "vellumix:" link is one of the application's deep links.
using AppLinkCheck = std::function<bool(const QString &link)>;

// A navigation of a frame of the page to `url`.
MeetNavigation navigation(const QUrl &url, bool mainFrame, const QUrl &publicURL, const AppLinkCheck &isAppLink);
// A page asking to open `url` in a new window: the window never gets a second
// view; the public site goes to the browser, the rest is treated as a
// main-frame navigation.
MeetNavigation newWindow(const QUrl &url, const QUrl &publicURL, const AppLinkCheck &isAppLink);
// Whether the page may use the camera and microphone: the requesting origin
// and the page's main-frame address both on the public site.
bool grantsMedia(const QUrl &requestingOrigin, const QUrl &pageUrl, const QUrl &publicURL);

} // namespace MeetWebPolicy

} // namespace vx
