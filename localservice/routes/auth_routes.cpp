/*
 * Plays the part of a sign-in provider with a plain web form. The start page lists the local
 * accounts as buttons, and the pressed one posts the form back to the same path. There choose
 * issues a token for that account and redirects the browser to the application's callback. Both
 * steps check provider and redirect on their own, since nothing is remembered between them. logout
 * later revokes a token in the same store.
 */
#include "accounts.h"
#include "body_reader.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"
#include "tokens.h"

#include <QUrlQuery>

#include <memory>

namespace vxs {

namespace {

// The one place a sign-in may send its token: the application's own callback.
// Any other target would hand the token to whoever the link names.
const QString kCallback = QStringLiteral("vellumix://auth");

// Serves as the list of accepted providers as well as their display names. The path segment must
// match exactly, so "Apple" gives no value.
std::optional<QString> providerName(const QString &provider)
{
    if (provider == QLatin1String("apple")) {
        return QStringLiteral("Apple");
    }
    if (provider == QLatin1String("google")) {
        return QStringLiteral("Google");
    }
    return std::nullopt;
}

Reply invalidRedirect()
{
    return Reply::error(400, QStringLiteral("invalid_redirect"),
        QStringLiteral("the only redirect accepted is %1").arg(kCallback));
}

Reply html(int status, const QString &page)
{
    Reply reply;
    reply.status = status;
    reply.headers.emplaceBack(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8"));
    // Keeps browsers from storing these pages, one of which carries a token.
    reply.headers.emplaceBack(QByteArray("Cache-Control"), QByteArray("no-store"));
    reply.body = page.toUtf8();
    return reply;
}

class AuthRoutes {
public:
    explicit AuthRoutes(ServiceState &state) : m_state(state) {}

    // The provider's start page: the developer picks a local user.
    Reply startPage(const RouteContext &context)
    {
        const auto provider = providerName(context.param(0));
        if (!provider) {
            return notFound(QStringLiteral("no such sign-in provider"));
        }
        // Decoded fully before comparing, so a percent-encoded "vellumix%3A%2F%2Fauth" matches. An
        // absent item reads as an empty string and is refused.
        if (context.request.query.queryItemValue(QStringLiteral("redirect"), QUrl::FullyDecoded) != kCallback) {
            return invalidRedirect();
        }
        QString buttons;
        for (const Account &account : m_state.accounts().all()) {
            // Escaped because these values land in markup, where a quote or "<" in a name would
            // break the button. All three go to one arg() call, which replaces in a single pass,
            // so a "%2" inside a name is not taken for a place marker.
            buttons += QStringLiteral("<li><button type=\"submit\" name=\"user\" value=\"%1\">%2 &lt;%3&gt;</button></li>\n")
                           .arg(account.id.toHtmlEscaped(), account.name.toHtmlEscaped(), account.email.toHtmlEscaped());
        }
        return html(200, QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<title>Vellumix local sign-in</title></head>\n<body>\n"
            "<h1>Sign in with %1 (local service)</h1>\n<p>Choose a local user:</p>\n"
            "<form method=\"post\" action=\"/auth/%2/start\">\n"
            "<input type=\"hidden\" name=\"redirect\" value=\"%3\">\n<ul>\n%4</ul>\n</form>\n</body></html>\n")
                             .arg(*provider, context.param(0), kCallback, buttons));
    }

    // The choice: a fresh token for that user, sent to the application's
    // callback in the fragment.
    Reply choose(const RouteContext &context)
    {
        if (!providerName(context.param(0))) {
            return notFound(QStringLiteral("no such sign-in provider"));
        }
        QByteArray body = context.request.body;
        // Forms send a space as "+", which QUrlQuery would leave as it is. Replacing it before
        // percent-decoding keeps real plus signs: "a+b%2Bc" becomes "a b+c". The replacement works
        // in place, hence the copy of the request's body.
        const QUrlQuery form(QString::fromUtf8(body.replace('+', ' ')));
        // The hidden field comes back from the client, so its value is checked again and not
        // assumed to be the one startPage wrote.
        if (form.queryItemValue(QStringLiteral("redirect"), QUrl::FullyDecoded) != kCallback) {
            return invalidRedirect();
        }
        const Account *account = m_state.accounts().byId(form.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded));
        if (!account) {
            return invalidBody(QStringLiteral("no such local user"));
        }
        // Browsers do not send the part after "#" to a server, so the token stays out of request
        // lines. It is issued only after all checks, so a refused form creates none.
        const QString target = kCallback + QStringLiteral("#token=") + m_state.tokens().issue(account->id);
        // Status 303 makes the browser follow with a GET instead of repeating the POST. The link
        // in the body serves when the redirect is not followed by itself.
        Reply reply = html(303, QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                               "<title>Vellumix local sign-in</title></head>\n"
                                               "<body><p><a href=\"%1\">Open Vellumix</a></p></body></html>\n")
                                    .arg(target.toHtmlEscaped()));
        reply.headers.emplaceBack(QByteArray("Location"), target.toUtf8());
        reply.headers.emplaceBack(QByteArray("Referrer-Policy"), QByteArray("no-referrer"));
        return reply;
    }

    Reply logout(const RouteContext &context)
    {
        // The header's whole value is handed over, and the reply is empty whatever the token store
        // makes of it.
        m_state.tokens().revoke(context.request.header("Authorization"));
        return Reply::empty();
    }

private:
    ServiceState &m_state;
};

} // namespace

void addAuthRoutes(Router &router, Router &publicRouter, ServiceState &state)
{
    auto routes = std::make_shared<AuthRoutes>(state);
    // The two pages need no account, as nobody is signed in yet, and so go to the public router.
    publicRouter.add("GET", QStringLiteral("auth/{provider}/start"), routes, &AuthRoutes::startPage);
    publicRouter.add("POST", QStringLiteral("auth/{provider}/start"), routes, &AuthRoutes::choose);
    router.add("POST", QStringLiteral("auth/logout"), routes, &AuthRoutes::logout);
}

} // namespace vxs
