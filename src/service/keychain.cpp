/*
 * Keeps the session token in the desktop's secret store and moves a token from the legacy account
 * over once. Loading looks at the current item first and turns to the legacy one only when that
 * item does not exist and the legacy flag is unset. Saving and removing set the flag too, so an
 * old token cannot come back after a newer sign-in or a sign-out. All store access goes through
 * the functions in KeychainBackend, which the logic here awaits one after the other.
 */
#include "service/keychain.h"

#include "platform/logging.h"

#include <QDir>
#include <QStringDecoder>

namespace vx {

namespace {

std::optional<QString> decodeUtf8(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The result must be a QString, not `auto`: decode() returns a lazy object, and the conversion
    // does the decoding. Only after it does hasError() tell anything.
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

QString statusName(SecretResult::Status status)
{
    switch (status) {
    case SecretResult::Status::Ok:
        return QStringLiteral("ok");
    case SecretResult::Status::NotFound:
        return QStringLiteral("not found");
    case SecretResult::Status::Denied:
        return QStringLiteral("denied");
    case SecretResult::Status::Unavailable:
        return QStringLiteral("no secret service");
    case SecretResult::Status::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

} // namespace

QString KeychainError::describe() const
{
    switch (m_kind) {
    case Kind::UnexpectedStatus:
        // Both arguments go in with one call, so a "%1" inside the store's message stays as it is.
        // A denied read with the message "locked" gives "unexpectedStatus(denied): locked".
        return QStringLiteral("unexpectedStatus(%1)%2")
            .arg(statusName(m_status), m_message.isEmpty() ? QString() : QStringLiteral(": ") + m_message);
    case Kind::DecodeFailed:
        return QStringLiteral("decodeFailed");
    case Kind::EncodeFailed:
        return QStringLiteral("encodeFailed");
    }
    return {};
}

// The functions hold references to `store` and `defaults`, so both must outlive the backend and
// its copies, including those inside running tasks.
KeychainBackend KeychainBackend::live(SecretStore &store, Defaults &defaults)
{
    KeychainBackend backend;
    // The secret service has no separate "without UI" mode: a locked
    // collection may ask the desktop to unlock it on any read.
    backend.copy = [&store](QString account, bool) { return store.read(keychain::kService, account); };
    backend.write = [&store](QString account, QByteArray data) {
        return store.write(keychain::kService, account, data);
    };
    backend.remove = [&store](QString account) { return store.remove(keychain::kService, account); };
    backend.legacyHandled = [&defaults] { return defaults.boolValue(keychain::kLegacyHandledKey).value_or(false); };
    backend.markLegacyHandled = [&defaults] { defaults.setBool(keychain::kLegacyHandledKey, true); };
    return backend;
}

namespace keychain {

QString accountFor(const std::optional<QString> &signingTeam)
{
    // An empty team counts as none; otherwise the account would be "session." with nothing after
    // the dot.
    if (signingTeam && !signingTeam->isEmpty()) {
        return QStringLiteral("session.") + *signingTeam;
    }
    return kFallbackAccount;
}

QString account()
{
    return accountFor(std::nullopt);
}

QCoro::Task<std::optional<QString>> load(QString account, KeychainBackend backend)
{
    const SecretResult found = co_await backend.copy(account, false);
    if (found.status == SecretResult::Status::Ok) {
        auto text = decodeUtf8(found.data);
        if (!text) {
            throw KeychainError::decodeFailed();
        }
        const QString token = text->trimmed();
        // A blank item ends the search here, without a look at the legacy account. This is how the
        // marker left by a failed delete keeps the user signed out.
        co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
    }
    // Only a missing item may lead on to the migration. A refused or unavailable store throws, so
    // callers can tell it from being signed out.
    if (found.status != SecretResult::Status::NotFound) {
        throw KeychainError::unexpectedStatus(found);
    }
    if (account != kFallbackAccount) {
        co_await backend.remove(kFallbackAccount);
    }
    if (backend.legacyHandled()) {
        co_return std::nullopt;
    }
    co_return co_await migrateLegacy(account, backend);
}

QCoro::Task<std::optional<QString>> migrateLegacy(QString account, KeychainBackend backend)
{
    // Set before the first wait, so the copy is tried once whatever the outcome, and a second load
    // started meanwhile does not begin another.
    backend.markLegacyHandled();
    SecretResult legacy = co_await backend.copy(kLegacyAccount, false);
    if (legacy.status == SecretResult::Status::Denied) {
        legacy = co_await backend.copy(kLegacyAccount, true);
    }
    if (legacy.status == SecretResult::Status::NotFound) {
        co_return std::nullopt;
    }
    if (legacy.status != SecretResult::Status::Ok) {
        qCInfo(lcKeychain).noquote() << "token antigo não lido:" << statusName(legacy.status);
        co_return std::nullopt;
    }
    auto text = decodeUtf8(legacy.data);
    // Unreadable text in the legacy item means no token here, while the same in the current item
    // makes load throw.
    if (!text) {
        co_return std::nullopt;
    }
    const QString token = text->trimmed();
    if (token.isEmpty()) {
        co_return std::nullopt;
    }
    const SecretResult written = co_await backend.write(account, token.toUtf8());
    if (!written.ok()) {
        qCWarning(lcKeychain).noquote() << "cópia do token antigo falhou:"
                                        << KeychainError::unexpectedStatus(written).describe();
    }
    co_await backend.remove(kLegacyAccount);
    co_return token;
}

} // namespace keychain

QCoro::Task<std::optional<QString>> KeychainStore::load()
{
    co_return co_await keychain::load(m_account, m_backend);
}

// The members are used again after the wait, so the store object must outlive the task.
QCoro::Task<> KeychainStore::save(QString token)
{
    // A QString always encodes to UTF-8 (lone surrogates become U+FFFD), so
    // there is no encoding failure to report here.
    const QByteArray data = token.trimmed().toUtf8();
    const SecretResult written = co_await m_backend.write(m_account, data);
    if (!written.ok()) {
        throw KeychainError::unexpectedStatus(written);
    }
    // Reached only after a successful write; a failed save leaves the flag as it was.
    m_backend.markLegacyHandled();
}

QCoro::Task<> KeychainStore::remove()
{
    const SecretResult removed = co_await m_backend.remove(m_account);
    // An item that was already gone counts as removed. For other failures the item is overwritten
    // with one blank, which load trims to nothing; only when that write fails too does the call
    // throw.
    if (!removed.ok() && removed.status != SecretResult::Status::NotFound) {
        const SecretResult marked = co_await m_backend.write(m_account, keychain::kSignedOut);
        if (!marked.ok()) {
            throw KeychainError::unexpectedStatus(marked);
        }
    }
    co_await m_backend.remove(keychain::kLegacyAccount);
    m_backend.markLegacyHandled();
}

namespace legacy_memories {

QString directory(const QString &dataDir)
{
    return dataDir + QStringLiteral("/Memories");
}

void purge(const QString &directory, Defaults &defaults)
{
    // Deletes the directory with everything in it, so pass only the path built by directory(). A
    // missing directory is no error for Qt, which lets this run at every launch.
    QDir(directory).removeRecursively();
    defaults.remove(QStringLiteral("memories.pendingAudio"));
}

} // namespace legacy_memories

} // namespace vx
