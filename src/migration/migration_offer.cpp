/*
 * Decides once per user id whether to offer the migration, recording the call even when the state
 * rules the offer out.
 */
#include "migration/migration_offer.h"

#include "platform/defaults.h"

namespace vx {

bool MigrationOffer::take(const QString &userId, MigrationStatus::State state, Defaults &defaults)
{
    const QString key = kKeyPrefix + userId;
    if (defaults.boolValue(key).value_or(false)) {
        return false;
    }
    defaults.setBool(key, true);
    return state == MigrationStatus::State::none;
}

} // namespace vx
