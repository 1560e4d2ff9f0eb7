#pragma once

#include "service/migration_records.h"

#include <QCoro/QCoroTask>

namespace vx {

// The migration into projects: its state, starting it and applying the
// reviewed proposal. Every call throws APIError.
class MigrationAPI {
public:
    virtual ~MigrationAPI() = default;

    virtual QCoro::Task<MigrationStatus> migrationStatus() = 0;
    virtual QCoro::Task<MigrationStatus> startMigration() = 0;
    // Succeeds when the service answers with the applied count.
    virtual QCoro::Task<> applyMigration(MigrationApply apply) = 0;
};

} // namespace vx
