#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace vxs {

// A local user and the development token that signs it in.
struct Account {
    QString id;
    QString email;
    QString name;
    std::optional<QString> avatarUrl;
    QString token;

    // The user record of GET me.
    QJsonObject userJson() const;
};

// The users the stand-in knows, read from a seed file:
// {"users": [{"id", "email", "name", "avatarUrl"?, "token"}]}.
class Accounts {
public:
    // Fails with a message when the file cannot be read, a user lacks a
    // field, or two users share an id, an e-mail address or a token.
    static std::optional<Accounts> load(const QString &seedFile, QString *error);

    // The account whose development token this is, if any.
    const Account *byToken(const QString &token) const;
    const Account *byId(const QString &id) const;
    const Account *byEmail(const QString &email) const;
    const std::vector<Account> &all() const { return m_accounts; }

private:
    std::vector<Account> m_accounts;
};

} // namespace vxs
