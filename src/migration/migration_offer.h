#pragma once

#include "service/migration_records.h"

#include <QString>

namespace vx {

class Defaults;

// Whether to offer the migration to a user: once per user on this computer,
// and only to a user whose migration has never run.
namespace MigrationOffer {

inline const QString kKeyPrefix = QStringLiteral("migrationOffered.");

// The first call for a user marks the user as offered, whatever the state,
// and answers true exactly when the state is none; every later call answers
// false.
bool take(const QString &userId, MigrationStatus::State state, Defaults &defaults);

} // namespace MigrationOffer

} // namespace vx
