#pragma once

#include "service/migration_records.h"

#include <QCoro/QCoroTask>

namespace vx {

// The one-time sorting of the user's stickies into projects, and its review
// window.
class MigrationPort {
public:
    using State = MigrationStatus::State;

    virtual ~MigrationPort() = default;

    // Reads the migration's status from the service.
    virtual QCoro::Task<> load() = 0;
    virtual State state() const = 0;
    // The status could not be read.
    virtual bool hasError() const = 0;
    // Shows the review window, made on first use.
    virtual void openReview() = 0;
    // The review window is on screen.
    virtual bool reviewShown() const = 0;
    // Sign-out: closes and forgets the review window and starts over with a
    // fresh model.
    virtual void reset() = 0;
};

} // namespace vx
