/*
 * Signs a browser in to the meeting site and serves its test pages. handoff() gives the caller a
 * one-time code, redeem() swaps that code for a session cookie and redirects to `next`, and the
 * meeting pages look the cookie up to choose between the meeting page and the signed-out page.
 * handoff() is registered on one router and the rest on the public one, yet both share a single
 * MeetRoutes, so a code issued on one side is known on the other. Codes and sessions live in the
 * memory of that object and go with it.
 */
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"
#include "accounts.h"
#include "tokens.h"

#include <QHash>
#include <QUrl>

#include <memory>

namespace vxs {

namespace {

// A hand-off code signs the meeting site in once, within a minute.
constexpr qint64 kCodeLifetimeMs = 60'000;
// redeem() sets the cookie under this name and cookieValue() searches for it, so both must use
// this constant.
const QByteArray kCookie = "vx_site";

// The meeting page depends on who is signed in, so "no-store" keeps a browser from showing an
// earlier copy after that changes.
Reply page(int status, const QString &html)
{
    Reply reply;
    reply.status = status;
    reply.headers.emplaceBack(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8"));
    reply.headers.emplaceBack(QByteArray("Cache-Control"), QByteArray("no-store"));
    reply.body = html.toUtf8();
    return reply;
}

Reply plain(int status, const QString &text)
{
    Reply reply;
    reply.status = status;
    reply.headers.emplaceBack(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8"));
    reply.body = text.toUtf8();
    return reply;
}

// The site cookie's value in a Cookie header.
QString cookieValue(const QByteArray &header)
{
    // "a=1; vx_site=abc" splits into "a=1" and " vx_site=abc". After trimming, the second one
    // matches and mid(7 + 1) leaves "abc".
    for (const QByteArray &pair : header.split(';')) {
        const QByteArray trimmed = pair.trimmed();
        // The "=" is part of the match, so a cookie whose name merely begins the same way, such as
        // "vx_site2", is passed over.
        if (trimmed.startsWith(kCookie + '=')) {
            return QString::fromLatin1(trimmed.mid(kCookie.size() + 1));
        }
    }
    return {};
}

// Where a hand-off may continue: a path of this site, never another host.
bool isLocalPath(const QString &next)
{
    // Browsers read "//host" and "/\host" as addresses of another host, although both begin with a
    // slash. "/app/meet/new" passes; an empty `next` does not.
    return next.startsWith(u'/') && !next.startsWith(QLatin1String("//")) && !next.startsWith(QLatin1String("/\\"));
}

// The meeting test page: it reports in its title what the window let it do.
const char *const kMeetPage = R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>meet %1</title>
<style>
body { margin: 0; font: 16px sans-serif; }
#state { background: #1f8a4c; color: white; height: 120px; padding: 16px; }
a, button { display: block; margin: 8px 16px; }
</style></head>
<body>
<div id="state">Reunião %1 (local service): signed in as %2</div>
<button id="openSite" onclick="window.open('/app/meet/new')">window.open site</button>
<button id="openOther" onclick="window.open(other + '/app/meet/new')">window.open other origin</button>
<a id="sticky" href="vellumix://sticky/%3">sticky link</a>
<a id="auth" href="vellumix://auth?x">auth link</a>
<a id="mail" href="mailto:ana@vellumix.localhost">mail link</a>
<a id="file" href="file:///etc/hostname">file link</a>
<iframe id="frame" allow="microphone; camera" width="300" height="60"></iframe>
<script>
const outcomes = {};
function report(key, value) {
  outcomes[key] = value;
  document.title = 'meet %1 ' + Object.keys(outcomes).sort().map(k => k + '=' + outcomes[k]).join(' ');
}
const other = location.protocol + '//' + (location.hostname === 'localhost' ? '127.0.0.1' : 'localhost') + ':' + location.port;
window.addEventListener('message', (event) => {
  if (typeof event.data === 'string' && event.data.startsWith('frame=')) report('frame', event.data.slice(6));
});
document.getElementById('frame').src = other + '/app/frame';
navigator.mediaDevices.getUserMedia({audio: true, video: true})
  .then(() => report('media', 'granted'), (error) => report('media', 'denied:' + error.name));
</script>
</body></html>
)HTML";

// Loaded into the meeting page's iframe from the other origin, so it cannot set the title itself
// and posts its result to the parent. The parent accepts strings that begin with "frame=" and cuts
// those 6 characters off: "frame=granted" is reported as "granted".
const char *const kFramePage = R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>frame</title></head>
<body>another origin
<script>
navigator.mediaDevices.getUserMedia({audio: true})
  .then(() => parent.postMessage('frame=granted', '*'), (error) => parent.postMessage('frame=denied:' + error.name, '*'));
</script></body></html>
)HTML";

// Its title and red bar set it apart from the green signed-in page; the status is 200 for both.
const char *const kSignedOutPage = R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>meet signed-out</title>
<style>body { margin: 0; } #state { background: #b3261e; color: white; height: 120px; padding: 16px; }</style>
</head><body><div id="state">Not signed in (local service)</div></body></html>
)HTML";

class MeetRoutes {
public:

    // A one-time code that signs the meeting site in as the caller.
    Reply handoff(const RouteContext &context)
    {
        const qint64 now = nowMillis();
        // Expired codes are cleared whenever a new one is issued, so codes that nobody redeems do
        // not pile up. erase() already returns the next entry, which is why the loop header does
        // not advance.
        for (auto it = m_codes.begin(); it != m_codes.end();) {
            it = it->expires <= now ? m_codes.erase(it) : std::next(it);
        }
        const QString code = randomToken();
        // A code issued at 1,000,000 ms expires at 1,060,000 ms, and at that very millisecond it
        // no longer counts, because both tests use "<=".
        m_codes.insert(code, Code{context.user().id, now + kCodeLifetimeMs});
        return Reply::json(QJsonObject{{QStringLiteral("code"), code}});
    }

    // Redeems a code once: the site's cookie, then on to `next` (a path of
    // this site, its fragment included).
    Reply redeem(const RouteContext &context)
    {
        const QString code = context.request.query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        const QString next = context.request.query.queryItemValue(QStringLiteral("next"), QUrl::FullyDecoded);
        const auto found = m_codes.constFind(code);
        if (code.isEmpty() || found == m_codes.cend()) {
            return plain(400, QStringLiteral("unknown or used hand-off code"));
        }
        // Copied out first, because erasing the entry leaves `found` invalid.
        const Code issued = *found;
        // The code is spent before the remaining checks, so a request with a bad `next` uses it up
        // too and the client needs a new one.
        m_codes.erase(found);
        if (issued.expires <= nowMillis()) {
            return plain(400, QStringLiteral("expired hand-off code"));
        }
        if (!isLocalPath(next)) {
            return plain(400, QStringLiteral("next must be a path of this site"));
        }
        const QString session = randomToken();
        m_sessions.insert(session, issued.userId);
        // A 303 makes the browser fetch the next page with GET.
        Reply reply = plain(303, QStringLiteral("continue at %1").arg(next));
        // "Path=/app" covers the meeting pages, "HttpOnly" hides the cookie from page scripts, and
        // "SameSite=Lax" still lets it go along when a link from another site opens the page.
        reply.headers.emplaceBack(QByteArray("Set-Cookie"),
                                  kCookie + '=' + session.toLatin1() + "; Path=/app; Secure; HttpOnly; SameSite=Lax");
        // Encoding turns spaces and non-ASCII letters into percent escapes, as a header needs, and
        // keeps the fragment.
        reply.headers.emplaceBack(QByteArray("Location"), QUrl(next).toEncoded());
        // The address of this request contains the code; this keeps it out of the Referer header
        // of the next one.
        reply.headers.emplaceBack(QByteArray("Referrer-Policy"), QByteArray("no-referrer"));
        return reply;
    }

    // The route for a new meeting has no parameter, so its name is given here in place of
    // param(0).
    Reply newMeeting(const RouteContext &context) { return meetPage(context, QStringLiteral("new")); }
    Reply meeting(const RouteContext &context) { return meetPage(context, context.param(0)); }

    // Served without looking at the cookie, so the frame loads whether or not its origin has a
    // session.
    Reply frame(const RouteContext &) { return page(200, QString::fromUtf8(kFramePage)); }

private:
    struct Code {
        QString userId;
        qint64 expires;
    };

    Reply meetPage(const RouteContext &context, const QString &which)
    {
        // A missing cookie and an unknown session both end up as an empty user id, which leads to
        // the signed-out page.
        const QString userId = m_sessions.value(cookieValue(context.request.header("Cookie")));
        if (userId.isEmpty()) {
            return page(200, QString::fromUtf8(kSignedOutPage));
        }
        QString sticky = context.request.query.queryItemValue(QStringLiteral("sticky"), QUrl::FullyDecoded);
        if (sticky.isEmpty()) {
            // A default id keeps the sticky link of the page complete when the query names none.
            sticky = QStringLiteral("s1");
        }
        // The three values are filled in by one arg() call, so a "%2" inside the meeting's name is
        // not replaced in its turn. The sticky id is percent-encoded because it becomes part of a
        // link address.
        return page(200, QString::fromUtf8(kMeetPage)
                             .arg(which.toHtmlEscaped(), userId.toHtmlEscaped(),
                                  QString::fromLatin1(QUrl::toPercentEncoding(sticky))));
    }

    // Entries stay until they are redeemed or found expired by handoff().
    QHash<QString, Code> m_codes;
    // The site's cookies and whom they sign in.
    QHash<QString, QString> m_sessions;
};

} // namespace

void addMeetRoutes(Router &router, Router &publicRouter)
{
    auto routes = std::make_shared<MeetRoutes>();
    router.add("POST", QStringLiteral("auth/handoff"), routes, &MeetRoutes::handoff);
    publicRouter.add("GET", QStringLiteral("app/handoff"), routes, &MeetRoutes::redeem);
    // {id} would also match "new", but meeting() would then pass on the same name, so the page is
    // the same by either route.
    publicRouter.add("GET", QStringLiteral("app/meet/new"), routes, &MeetRoutes::newMeeting);
    publicRouter.add("GET", QStringLiteral("app/meet/{id}"), routes, &MeetRoutes::meeting);
    publicRouter.add("GET", QStringLiteral("app/frame"), routes, &MeetRoutes::frame);
}

} // namespace vxs
