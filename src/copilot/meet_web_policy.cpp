/*
 * Decides what becomes of an address that a page wants to visit. The blank page and the public
 * site's origin are allowed in any frame; other addresses are cancelled in a subframe, while from
 * the main frame they may go to the application or the desktop. New windows and media requests
 * reuse the same origin test.
 */
#include "copilot/meet_web_policy.h"

#include "copilot/meet_target.h"

namespace vx::MeetWebPolicy {

namespace {

const QString kBlank = QStringLiteral("about:blank");

bool onSite(const QUrl &url, const QUrl &publicURL)
{
    const auto origin = MeetOrigin::of(url);
    return origin && origin == MeetOrigin::of(publicURL);
}

} // namespace

MeetNavigation navigation(const QUrl &url, bool mainFrame, const QUrl &publicURL, const AppLinkCheck &isAppLink)
{
    using Kind = MeetNavigation::Kind;
    if (url.toString(QUrl::FullyEncoded) == kBlank) {
        return {Kind::allow, {}};
    }
    if (onSite(url, publicURL)) {
        return {Kind::allow, {}};
    }
    if (!mainFrame) {
        return {Kind::cancel, {}};
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("vellumix")) {
        // The sign-in callback carries a token: never from a web page.
        if (url.host().toLower() == QLatin1String("auth")) {
            return {Kind::cancel, {}};
        }
        const QString link = url.toString(QUrl::FullyEncoded);
        // Without a check no link is accepted, and the navigation is cancelled.
        if (isAppLink && isAppLink(link)) {
            return {Kind::openInApp, link};
        }
        return {Kind::cancel, {}};
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        return {Kind::openInBrowser, {}};
    }
    return {Kind::cancel, {}};
}

MeetNavigation newWindow(const QUrl &url, const QUrl &publicURL, const AppLinkCheck &isAppLink)
{
    using Kind = MeetNavigation::Kind;
    // Has to come before navigation(), which would answer allow for the blank page, though a new
    // window has no view to show it in.
    if (url.isEmpty() || url.toString(QUrl::FullyEncoded) == kBlank) {
        return {Kind::cancel, {}};
    }
    if (onSite(url, publicURL)) {
        return {Kind::openInBrowser, {}};
    }
    return navigation(url, true, publicURL, isAppLink);
}

bool grantsMedia(const QUrl &requestingOrigin, const QUrl &pageUrl, const QUrl &publicURL)
{
    return onSite(requestingOrigin, publicURL) && onSite(pageUrl, publicURL);
}

} // namespace vx::MeetWebPolicy
