/*
 * Holds secrets in a hash keyed by service and account, and answers through coroutines that never
 * suspend. Each operation first counts the call, then returns the failure set for its kind, and
 * only otherwise touches `items`, which a test can fill or inspect directly.
 */
#pragma once

#include "platform/secret_store.h"

#include <QHash>
#include <QPair>

#include <optional>

namespace vx::test {

// Secrets kept in memory. Each operation can be made to answer a chosen
// failure instead (per operation kind), to exercise error paths.
class MemorySecretStore final : public SecretStore {
public:
    using Key = QPair<QString, QString>;

    QCoro::Task<SecretResult> read(QString service, QString account) override
    {
        ++reads;
        if (readFailure) {
            co_return SecretResult{*readFailure, {}, QStringLiteral("read refused")};
        }
        auto found = items.constFind({service, account});
        if (found == items.constEnd()) {
            co_return SecretResult{SecretResult::Status::NotFound, {}, {}};
        }
        co_return SecretResult{SecretResult::Status::Ok, *found, {}};
    }

    QCoro::Task<SecretResult> write(QString service, QString account, QByteArray data) override
    {
        ++writes;
        // A refused write still counts in `writes` but leaves any earlier secret in place.
        if (writeFailure) {
            co_return SecretResult{*writeFailure, {}, QStringLiteral("write refused")};
        }
        // Replaces the secret already stored under the same service and account.
        items.insert({service, account}, data);
        co_return SecretResult{};
    }

    QCoro::Task<SecretResult> remove(QString service, QString account) override
    {
        ++removes;
        if (removeFailure) {
            co_return SecretResult{*removeFailure, {}, QStringLiteral("remove refused")};
        }
        // Removing a secret that is not there reports NotFound, as reading one does.
        if (items.remove({service, account}) == 0) {
            co_return SecretResult{SecretResult::Status::NotFound, {}, {}};
        }
        co_return SecretResult{};
    }

    QHash<Key, QByteArray> items;
    // Stays in force for every later read until the test resets it; the failures for write and
    // remove work the same way.
    std::optional<SecretResult::Status> readFailure;
    std::optional<SecretResult::Status> writeFailure;
    std::optional<SecretResult::Status> removeFailure;
    int reads = 0;
    int writes = 0;
    int removes = 0;
};

} // namespace vx::test
