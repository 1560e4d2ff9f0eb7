/*
 * Turns an Authorization header into an account and keeps the record of which tokens still count.
 * authenticate and revoke both reduce the header to a digest through tokenOf and digest, then work
 * on m_issued and m_revoked. Tokens from issue live in m_issued, while other tokens are resolved
 * by Accounts unless m_revoked holds their digest. toStorage and loadStorage carry both tables
 * across runs as JSON.
 */
#include "tokens.h"

#include "accounts.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>

#include <array>

namespace vxs {

QString randomToken()
{
    // Eight 32-bit words give 32 bytes, which become 43 base64url characters once the padding is
    // left off.
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray raw(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray TokenBook::digest(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString TokenBook::tokenOf(const QByteArray &authorization)
{
    static const QByteArray prefix = "Bearer ";
    if (!authorization.startsWith(prefix)) {
        return {};
    }
    return QString::fromUtf8(authorization.mid(prefix.size()));
}

std::optional<Bearer> TokenBook::authenticate(const QByteArray &authorization) const
{
    const QString token = tokenOf(authorization);
    if (token.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray tokenDigest = digest(token);
    // An issued token is settled here: if its user no longer exists, the request is refused
    // without asking Accounts about the token.
    if (const auto issued = m_issued.constFind(tokenDigest); issued != m_issued.cend()) {
        if (const Account *account = m_accounts.byId(*issued)) {
            return Bearer{account, tokenDigest};
        }
        return std::nullopt;
    }
    // This has to come before byToken, because a revocation is recorded only in this book and not
    // in Accounts.
    if (m_revoked.contains(tokenDigest)) {
        return std::nullopt;
    }
    if (const Account *account = m_accounts.byToken(token)) {
        return Bearer{account, tokenDigest};
    }
    return std::nullopt;
}

QString TokenBook::issue(const QString &userId)
{
    const QString token = randomToken();
    m_issued.insert(digest(token), userId);
    return token;
}

void TokenBook::revoke(const QByteArray &authorization)
{
    const QString token = tokenOf(authorization);
    if (token.isEmpty()) {
        return;
    }
    const QByteArray tokenDigest = digest(token);
    // Dropping an issued token's digest is enough to end it; any other token needs an entry in
    // m_revoked.
    if (m_issued.remove(tokenDigest) == 0) {
        m_revoked.insert(tokenDigest);
    }
    if (onRevoked) {
        onRevoked(tokenDigest);
    }
}

QJsonObject TokenBook::toStorage() const
{
    QJsonObject issued;
    for (auto it = m_issued.cbegin(); it != m_issued.cend(); ++it) {
        issued.insert(QString::fromLatin1(it.key()), it.value());
    }
    QJsonArray revoked;
    for (const QByteArray &tokenDigest : m_revoked) {
        revoked.append(QString::fromLatin1(tokenDigest));
    }
    return QJsonObject{{QStringLiteral("issued"), issued}, {QStringLiteral("revoked"), revoked}};
}

void TokenBook::loadStorage(const QJsonObject &object)
{
    m_issued.clear();
    m_revoked.clear();
    const QJsonObject issued = object.value(QStringLiteral("issued")).toObject();
    for (auto it = issued.constBegin(); it != issued.constEnd(); ++it) {
        m_issued.insert(it.key().toLatin1(), it.value().toString());
    }
    for (const auto &value : object.value(QStringLiteral("revoked")).toArray()) {
        m_revoked.insert(value.toString().toLatin1());
    }
}

} // namespace vxs
