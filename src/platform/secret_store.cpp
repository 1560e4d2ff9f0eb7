/*
 * Turns each secret-store call into one QtKeychain job, suspends the caller until the job's
 * finished signal, and maps the job's error to a SecretResult. Writing and removing share the
 * coroutine run(); reading repeats its steps because it needs the job afterwards for the data.
 * Each job is owned by a coroutine frame, so it stays alive across the wait.
 */
#include "platform/secret_store.h"

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>

namespace vx {

namespace {

// Meant for a finished job, since error() is only settled then. Both AccessDenied and
// AccessDeniedByUser become Denied; an error without a case of its own, such as OtherError,
// becomes Failed.
SecretResult resultOf(const QKeychain::Job &job)
{
    SecretResult result;
    switch (job.error()) {
    case QKeychain::NoError:
        result.status = SecretResult::Status::Ok;
        break;
    case QKeychain::EntryNotFound:
        result.status = SecretResult::Status::NotFound;
        break;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        result.status = SecretResult::Status::Denied;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        result.status = SecretResult::Status::Unavailable;
        break;
    default:
        result.status = SecretResult::Status::Failed;
        break;
    }
    if (job.error() != QKeychain::NoError) {
        result.message = job.errorString();
    }
    return result;
}

template <typename JobType>
QCoro::Task<SecretResult> run(std::unique_ptr<JobType> job)
{
    // The unique_ptr owns the job; with auto-delete left on, the job would also delete itself
    // after finishing and be freed twice.
    job->setAutoDelete(false);
    // Never fall back to storing the secret in a plain file.
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return resultOf(*job);
}

class KeychainSecretStore final : public SecretStore {
public:
    QCoro::Task<SecretResult> read(QString service, QString account) override
    {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
        job->setKey(account);
        auto *raw = job.get();
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->start();
        co_await qCoro(raw, &QKeychain::Job::finished);
        SecretResult result = resultOf(*raw);
        if (result.ok()) {
            // The data lives in the job, so it is taken out before the frame frees the job.
            result.data = raw->binaryData();
        }
        co_return result;
    }

    QCoro::Task<SecretResult> write(QString service, QString account, QByteArray data) override
    {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
        job->setKey(account);
        job->setBinaryData(data);
        co_return co_await run(std::move(job));
    }

    QCoro::Task<SecretResult> remove(QString service, QString account) override
    {
        auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
        job->setKey(account);
        co_return co_await run(std::move(job));
    }
};

} // namespace

std::unique_ptr<SecretStore> SecretStore::live()
{
    return std::make_unique<KeychainSecretStore>();
}

} // namespace vx
