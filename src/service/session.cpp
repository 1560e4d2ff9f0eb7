#include "service/session.h"

#include "platform/logging.h"
#include "platform/url_parts.h"
#include "platform/workspace.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrlQuery>

#include <algorithm>

namespace vx {

QString rawValue(AuthProvider provider)
{
    return provider == AuthProvider::apple ? QStringLiteral("apple") : QStringLiteral("google");
}

Session::Session(std::optional<QString> initialToken, std::shared_ptr<KeychainStore> keychain,
                 std::shared_ptr<Clock> clock, QUrl apiBase, std::function<void(const QUrl &)> openURL,
                 QObject *parent)
    : QObject(parent), m_token(std::move(initialToken)), m_phase(m_token ? Phase::signedIn : Phase::signedOut),
      m_keychain(std::move(keychain)), m_clock(std::move(clock)), m_apiBase(std::move(apiBase)),
      m_openURL(std::move(openURL))
{
}

std::function<void(const QUrl &)> Session::defaultOpenURL()
{
    return [](const QUrl &url) { openExternalUrl(url); };
}

void Session::setMe(std::optional<User> me)
{
    if (m_me == me) {
        return;
    }
    m_me = std::move(me);
    emit meChanged();
}

void Session::setToken(std::optional<QString> token)
{
    if (m_token == token) {
        return;
    }
    m_token = std::move(token);
    emit tokenChanged();
}

void Session::setPhase(Phase phase)
{
    if (m_phase == phase) {
        return;
    }
    m_phase = phase;
    emit phaseChanged();
}

void Session::setAuthError(std::optional<QString> error)
{
    if (m_authError == error) {
        return;
    }
    m_authError = std::move(error);
    emit authErrorChanged();
}

QUrl Session::signInURL(const QUrl &apiBase, AuthProvider provider)
{
    QUrl url = apiBase;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    url.setPath(path + QStringLiteral("auth/") + rawValue(provider) + QStringLiteral("/start"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("redirect"), QStringLiteral("vellumix://auth"));
    url.setQuery(query);
    return url;
}

void Session::signIn(AuthProvider provider)
{
    if (m_phase == Phase::signedIn) {
        return;
    }
    setAuthError(std::nullopt);
    if (m_provider != provider) {
        m_provider = provider;
        emit providerChanged();
    }
    setPhase(Phase::waitingForBrowser);
    ++m_signInAttempt;
    m_signInStartedAt = m_clock->wallMillis();
    m_openURL(signInURL(m_apiBase, provider));
}

void Session::cancelSignIn()
{
    if (m_phase == Phase::waitingForBrowser) {
        setPhase(Phase::signedOut);
        ++m_signInAttempt;
    }
    m_signInStartedAt.reset();
}

bool Session::expectingCallback() const
{
    if (m_phase != Phase::waitingForBrowser || !m_signInStartedAt) {
        return false;
    }
    // A clock that moved back gives a negative age, which is accepted.
    return m_clock->wallMillis() - *m_signInStartedAt <= kCallbackWindowMs;
}

bool Session::isCallback(const QString &link)
{
    // As written: QUrl would fold "VELLUMIX://AUTH" into a callback.
    const UrlParts parts = UrlParts::split(link);
    return parts.scheme == QLatin1String("vellumix") && parts.authority && parts.host() == QLatin1String("auth");
}

bool Session::isTokenText(const QString &token)
{
    // The token travels in the Authorization header of every request: only
    // printable ASCII without blanks can go there unchanged and unsplit.
    return !token.isEmpty()
        && std::all_of(token.begin(), token.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

std::optional<QString> Session::parseCallback(const QString &link)
{
    if (!isCallback(link)) {
        return std::nullopt;
    }
    // The fragment and the query exactly as written: QUrl would repair a
    // malformed escape, which must instead void the callback.
    const UrlParts parts = UrlParts::split(link);
    QStringList candidates;
    if (parts.fragment) {
        candidates.append(*parts.fragment);
    }
    if (parts.query) {
        candidates.append(*parts.query);
    }
    for (const QString &candidate : candidates) {
        for (const QString &piece : candidate.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            // Leading "=" signs are skipped; the first "=" after the key
            // separates it from the value, which keeps any further "=".
            qsizetype start = 0;
            while (start < piece.size() && piece.at(start) == QLatin1Char('=')) {
                ++start;
            }
            const qsizetype equals = piece.indexOf(QLatin1Char('='), start);
            if (equals < 0 || equals + 1 >= piece.size()) {
                continue;
            }
            if (QStringView(piece).mid(start, equals - start) != QLatin1String("token")) {
                continue;
            }
            const QString encoded = piece.mid(equals + 1);
            // A malformed escape makes the whole callback carry no token.
            static const QRegularExpression malformed(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
            if (encoded.contains(malformed)) {
                return std::nullopt;
            }
            const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.toUtf8());
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString token = decoder.decode(bytes);
            if (decoder.hasError()) {
                return std::nullopt;
            }
            return token;
        }
    }
    return std::nullopt;
}

QCoro::Task<> Session::handleCallback(QString link)
{
    if (!isCallback(link) || !expectingCallback()) {
        co_return;
    }
    m_signInStartedAt.reset();
    // The stored token is trimmed; trim once here so the token in use now is
    // the one the next launch will read back.
    auto token = parseCallback(link);
    if (token) {
        *token = token->trimmed();
        if (!isTokenText(*token)) {
            token.reset();
        }
    }
    if (!token) {
        setAuthError(m_provider == AuthProvider::apple
                         ? tr("Não deu para entrar com a Apple. Tente de novo.")
                         : tr("Não deu para entrar com o Google. Tente de novo."));
        setPhase(Phase::signedOut);
        co_return;
    }
    // The save is awaited: a cancel or a new sign-in meanwhile wins over this
    // attempt, whatever the save's outcome.
    const quint64 attempt = m_signInAttempt;
    ++m_savesInFlight;
    std::optional<KeychainError> failure;
    try {
        co_await m_keychain->save(*token);
    } catch (const KeychainError &error) {
        failure = error;
    }
    --m_savesInFlight;
    if (attempt != m_signInAttempt) {
        co_await settleAbandonedSave();
        co_return;
    }
    if (failure) {
        qCWarning(lcKeychain).noquote() << "token não guardado:" << failure->describe();
        setAuthError(tr("Não deu para guardar a sessão no Keychain."));
        setPhase(Phase::signedOut);
        co_return;
    }
    setToken(token);
    setAuthError(std::nullopt);
    setPhase(Phase::signedIn);
    if (onSignedIn) {
        onSignedIn();
    }
}

QCoro::Task<> Session::settleAbandonedSave()
{
    // The last save to settle puts back what the session holds now, so the
    // next launch does not start with the abandoned attempt's token.
    if (m_savesInFlight > 0) {
        co_return;
    }
    try {
        if (m_token) {
            co_await m_keychain->save(*m_token);
        } else {
            co_await m_keychain->remove();
        }
    } catch (const KeychainError &error) {
        qCWarning(lcKeychain).noquote() << "token abandonado não desfeito:" << error.describe();
    }
}

QCoro::Task<> Session::signOut(SignOutReason reason)
{
    // One sign-out at a time: an unauthorised answer to the revoke request
    // itself, or several failing requests at once, must not start another.
    if (!m_token || m_signingOut) {
        co_return;
    }
    m_signingOut = true;
    if (reason == SignOutReason::user && revoke) {
        try {
            co_await revoke();
        } catch (const std::exception &error) {
            qCInfo(lcApp).noquote() << "logout no serviço falhou:" << error.what();
        }
    }
    try {
        co_await m_keychain->remove();
    } catch (const KeychainError &error) {
        qCWarning(lcKeychain).noquote() << "token não apagado:" << error.describe();
    }
    setToken(std::nullopt);
    setMe(std::nullopt);
    setPhase(Phase::signedOut);
    m_signingOut = false;
    if (onSignedOut) {
        onSignedOut(reason);
    }
}

} // namespace vx
