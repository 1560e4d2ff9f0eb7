/*
 * Presents the session to the sign-in page and forwards the page's requests to it. Both session
 * signals feed the single stateChanged, so QML reads every changing property again on either. The
 * session is held by QPointer: once it is destroyed, the page reads as not waiting and without
 * error, and requests do nothing.
 */
#include "onboarding/sign_in_page_model.h"

namespace vx {

SignInPageModel::SignInPageModel(Session &session, bool signInOnly, QObject *parent)
    : QObject(parent), m_session(&session), m_signInOnly(signInOnly)
{
    connect(&session, &Session::phaseChanged, this, &SignInPageModel::stateChanged);
    connect(&session, &Session::authErrorChanged, this, &SignInPageModel::stateChanged);
}

bool SignInPageModel::waiting() const
{
    return m_session && m_session->phase() == Session::Phase::waitingForBrowser;
}

QString SignInPageModel::authError() const
{
    return m_session ? m_session->authError().value_or(QString()) : QString();
}

QString SignInPageModel::errorAccessibleName() const
{
    return tr("Erro: ") + authError();
}

QString SignInPageModel::title() const
{
    // Depends only on a flag set at construction, which is why the property can be CONSTANT.
    return m_signInOnly ? tr("Entre de novo") : tr("Entre no Tolvar");
}

void SignInPageModel::signInWithApple()
{
    if (m_session) {
        m_session->signIn(AuthProvider::apple);
    }
}

void SignInPageModel::signInWithGoogle()
{
    if (m_session) {
        m_session->signIn(AuthProvider::google);
    }
}

void SignInPageModel::reopenBrowser()
{
    if (m_session) {
        m_session->signIn(m_session->provider().value_or(AuthProvider::google));
    }
}

void SignInPageModel::cancel()
{
    if (m_session) {
        m_session->cancelSignIn();
    }
}

} // namespace vx
