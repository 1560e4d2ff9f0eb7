#pragma once

#include "platform/clock.h"
#include "service/keychain.h"
#include "service/people.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

enum class AuthProvider { apple, google };
QString rawValue(AuthProvider provider);

enum class SignOutReason { user, expired };

// Who is signed in: the service's bearer token (never logged or shown), the
// signed-in user, and the browser sign-in in progress.
class Session : public QObject {
    Q_OBJECT
public:
    enum class Phase { signedOut, waitingForBrowser, signedIn };
    Q_ENUM(Phase)

    // How long a browser sign-in waits for its callback.
    static constexpr qint64 kCallbackWindowMs = 600'000;

    Session(std::optional<QString> initialToken, std::shared_ptr<KeychainStore> keychain,
            std::shared_ptr<Clock> clock, QUrl apiBase, std::function<void(const QUrl &)> openURL = defaultOpenURL(),
            QObject *parent = nullptr);

    const std::optional<QString> &token() const { return m_token; }
    const std::optional<User> &me() const { return m_me; }
    void setMe(std::optional<User> me);
    Phase phase() const { return m_phase; }
    std::optional<AuthProvider> provider() const { return m_provider; }
    const std::optional<QString> &authError() const { return m_authError; }

    std::function<void()> onSignedIn;
    std::function<void(SignOutReason)> onSignedOut;
    // Awaited before a user sign-out, while the token is still set.
    std::function<QCoro::Task<>()> revoke;

    void signIn(AuthProvider provider);
    void cancelSignIn();
    // Offered every "vellumix:" link that is not a deep link, as written;
    // acts only on the sign-in callback ("vellumix://auth") while one is
    // expected.
    QCoro::Task<> handleCallback(QString link);
    QCoro::Task<> signOut(SignOutReason reason);

    static QUrl signInURL(const QUrl &apiBase, AuthProvider provider);
    // The token a callback URL carries, from its fragment or else its query.
    static std::optional<QString> parseCallback(const QString &link);
    // A callback's scheme and host exactly as written: "vellumix" and "auth".
    static bool isCallback(const QString &link);
    // Whether a callback's token can be one: printable ASCII without blanks.
    static bool isTokenText(const QString &token);
    static std::function<void(const QUrl &)> defaultOpenURL();

signals:
    void tokenChanged();
    void meChanged();
    void phaseChanged();
    void providerChanged();
    void authErrorChanged();

private:
    bool expectingCallback() const;
    void setToken(std::optional<QString> token);
    void setPhase(Phase phase);
    void setAuthError(std::optional<QString> error);
    QCoro::Task<> settleAbandonedSave();

    std::optional<QString> m_token;
    std::optional<User> m_me;
    Phase m_phase;
    std::optional<AuthProvider> m_provider;
    std::optional<QString> m_authError;
    std::shared_ptr<KeychainStore> m_keychain;
    std::shared_ptr<Clock> m_clock;
    QUrl m_apiBase;
    std::function<void(const QUrl &)> m_openURL;
    std::optional<qint64> m_signInStartedAt;
    bool m_signingOut = false;
    // Every start or cancel of a browser sign-in makes a new attempt.
    quint64 m_signInAttempt = 0;
    int m_savesInFlight = 0;
};

} // namespace vx
