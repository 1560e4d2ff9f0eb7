#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace vx {

// The outcome of one secret-store call, in the terms the token store reasons
// with: found, not found, refused (locked or denied), or another failure.
struct SecretResult {
    enum class Status { Ok, NotFound, Denied, Unavailable, Failed };

    Status status = Status::Ok;
    QByteArray data;
    QString message;

    bool ok() const { return status == Status::Ok; }
};

// Secrets kept by the desktop's secret service, one per (service, account).
// Never falls back to a plain file: without a secret service every call
// answers Unavailable.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual QCoro::Task<SecretResult> read(QString service, QString account) = 0;
    // Creates or replaces the secret.
    virtual QCoro::Task<SecretResult> write(QString service, QString account, QByteArray data) = 0;
    virtual QCoro::Task<SecretResult> remove(QString service, QString account) = 0;

    // Over QtKeychain (freedesktop Secret Service).
    static std::unique_ptr<SecretStore> live();
};

} // namespace vx
