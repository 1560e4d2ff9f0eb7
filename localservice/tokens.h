#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace vxs {

struct Account;
class Accounts;

// A bearer token that signed a request in: its account and the token's
// digest, by which a revocation finds the connections it opened.
struct Bearer {
    const Account *account = nullptr;
    QByteArray digest;
};

// Which bearer tokens sign whom in. The seed's development tokens count until
// they are revoked; a browser sign-in issues a fresh token of its own. Only
// SHA-256 digests of tokens are kept (and stored), never the tokens.
class TokenBook {
public:
    explicit TokenBook(const Accounts &accounts) : m_accounts(accounts) {}

    // The account an "Authorization: Bearer <token>" header signs in, if any.
    std::optional<Bearer> authenticate(const QByteArray &authorization) const;
    // A new random token that signs `userId` in.
    QString issue(const QString &userId);
    // The token of the header no longer signs anyone in; tells onRevoked.
    void revoke(const QByteArray &authorization);

    std::function<void(const QByteArray &digest)> onRevoked;

    QJsonObject toStorage() const;
    void loadStorage(const QJsonObject &object);

    static QByteArray digest(const QString &token);

private:
    static QString tokenOf(const QByteArray &authorization);

    const Accounts &m_accounts;
    // Issued tokens' digests (hex) to their user's id.
    QHash<QByteArray, QString> m_issued;
    // Revoked seed tokens' digests (hex).
    QSet<QByteArray> m_revoked;
};

// 256 random bits from the system's generator, base64url without padding.
QString randomToken();

} // namespace vxs
