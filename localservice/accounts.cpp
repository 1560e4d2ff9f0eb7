/*
 * Reads the seed file's users into a list in memory and finds them again by token, id or e-mail
 * address. Loading is all or nothing: one bad user refuses the whole file, and the caller gets the
 * reason through `error`. The lookups walk the list and rely on the uniqueness that loading
 * enforces, so the first match is the only one. They return pointers into the list, which hold
 * only while the object that owns it lives.
 */
#include "accounts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace vxs {

QJsonObject Account::userJson() const
{
    // The token is left out, so the record can be sent without giving away what signs the user in.
    QJsonObject user{{QStringLiteral("id"), id}, {QStringLiteral("email"), email}, {QStringLiteral("name"), name}};
    // Without an avatar the key is absent rather than null.
    if (avatarUrl) {
        user.insert(QStringLiteral("avatarUrl"), *avatarUrl);
    }
    return user;
}

std::optional<Accounts> Accounts::load(const QString &seedFile, QString *error)
{
    QFile file(seedFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the seed file %1: %2").arg(seedFile, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Malformed JSON ends up here too, since a failed parse leaves a document that is not an
    // object.
    if (!document.isObject() || !document.object().value(QStringLiteral("users")).isArray()) {
        *error = QStringLiteral("the seed file %1 is not an object with a \"users\" list").arg(seedFile);
        return std::nullopt;
    }

    Accounts accounts;
    QSet<QString> ids;
    QSet<QString> emails;
    QSet<QString> tokens;
    for (const auto &entry : document.object().value(QStringLiteral("users")).toArray()) {
        // An entry that is not an object becomes an empty one, and a field that is not a string
        // reads as an empty string; the check for empty fields below refuses both.
        const QJsonObject user = entry.toObject();
        Account account;
        account.id = user.value(QStringLiteral("id")).toString();
        account.email = user.value(QStringLiteral("email")).toString();
        account.name = user.value(QStringLiteral("name")).toString();
        account.token = user.value(QStringLiteral("token")).toString();
        if (user.value(QStringLiteral("avatarUrl")).isString()) {
            account.avatarUrl = user.value(QStringLiteral("avatarUrl")).toString();
        }
        if (account.id.isEmpty() || account.email.isEmpty() || account.name.isEmpty() || account.token.isEmpty()) {
            *error = QStringLiteral("every user of the seed file needs id, email, name and token");
            return std::nullopt;
        }
        // Lowered for the comparison only, so that addresses differing just in case clash, as
        // byEmail ignores case; the account keeps its own spelling.
        const QString email = account.email.toLower();
        if (ids.contains(account.id) || emails.contains(email) || tokens.contains(account.token)) {
            *error = QStringLiteral("two users of the seed file share an id, an e-mail address or a token");
            return std::nullopt;
        }
        ids.insert(account.id);
        emails.insert(email);
        tokens.insert(account.token);
        accounts.m_accounts.push_back(std::move(account));
    }
    return accounts;
}

const Account *Accounts::byToken(const QString &token) const
{
    // An empty token finds nobody, because load refuses a user without one.
    for (const auto &account : m_accounts) {
        if (account.token == token) {
            return &account;
        }
    }
    return nullptr;
}

const Account *Accounts::byId(const QString &id) const
{
    for (const auto &account : m_accounts) {
        if (account.id == id) {
            return &account;
        }
    }
    return nullptr;
}

const Account *Accounts::byEmail(const QString &email) const
{
    for (const auto &account : m_accounts) {
        if (account.email.compare(email, Qt::CaseInsensitive) == 0) {
            return &account;
        }
    }
    return nullptr;
}

} // namespace vxs
