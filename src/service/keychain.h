#pragma once

#include "platform/defaults.h"
#include "platform/error.h"
#include "platform/secret_store.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vx {

class KeychainError : public Error {
public:
    enum class Kind { UnexpectedStatus, DecodeFailed, EncodeFailed };

    static KeychainError unexpectedStatus(const SecretResult &result)
    {
        return KeychainError(Kind::UnexpectedStatus, result.status, result.message);
    }
    static KeychainError decodeFailed() { return KeychainError(Kind::DecodeFailed, SecretResult::Status::Ok, {}); }
    static KeychainError encodeFailed() { return KeychainError(Kind::EncodeFailed, SecretResult::Status::Ok, {}); }

    Kind kind() const { return m_kind; }
    SecretResult::Status status() const { return m_status; }
    QString describe() const override;
    bool operator==(const KeychainError &other) const { return m_kind == other.m_kind && m_status == other.m_status; }

private:
    KeychainError(Kind kind, SecretResult::Status status, QString message)
        : m_kind(kind), m_status(status), m_message(std::move(message))
    {
    }
    Kind m_kind;
    SecretResult::Status m_status;
    QString m_message;
};

// The raw calls the token logic is written against. The secret service
// creates or replaces on write, so one write stands for "update, else add".
struct KeychainBackend {
    std::function<QCoro::Task<SecretResult>(QString account, bool allowPrompt)> copy;
    std::function<QCoro::Task<SecretResult>(QString account, QByteArray data)> write;
    std::function<QCoro::Task<SecretResult>(QString account)> remove;
    std::function<bool()> legacyHandled;
    std::function<void()> markLegacyHandled;

    // Over the desktop's secret service, items under the service name
    // "dev.tarno.vellumix"; the legacy flag in `defaults`.
    static KeychainBackend live(SecretStore &store, Defaults &defaults);
};

namespace keychain {
inline const QString kService = QStringLiteral("dev.tarno.vellumix");
inline const QString kLegacyAccount = QStringLiteral("session-token");
inline const QString kFallbackAccount = QStringLiteral("session");
inline const QString kLegacyHandledKey = QStringLiteral("keychain.legacyHandled.dev.tarno.vellumix");
// What a failed delete leaves behind: one blank, which reads as no token.
inline const QByteArray kSignedOut = QByteArray(" ");

// The account of the current item: "session." and the signing team when
// there is one, else "session". Builds for this desktop carry no signing team.
QString accountFor(const std::optional<QString> &signingTeam);
QString account();

// Reads the token (trimmed; empty means none), copying the legacy item once.
QCoro::Task<std::optional<QString>> load(QString account, KeychainBackend backend);
// The one-time copy from the legacy account; never fails.
QCoro::Task<std::optional<QString>> migrateLegacy(QString account, KeychainBackend backend);
} // namespace keychain

// The session token's storage: load, save and delete.
class KeychainStore {
public:
    KeychainStore(KeychainBackend backend, QString account)
        : m_backend(std::move(backend)), m_account(std::move(account))
    {
    }

    QCoro::Task<std::optional<QString>> load();
    QCoro::Task<> save(QString token);
    QCoro::Task<> remove();

private:
    KeychainBackend m_backend;
    QString m_account;
};

// Files and a defaults key of a feature that no longer exists, removed at
// every launch.
namespace legacy_memories {
QString directory(const QString &dataDir);
void purge(const QString &directory, Defaults &defaults);
} // namespace legacy_memories

} // namespace vx
