#pragma once

#include "application/migration_port.h"
#include "platform/clock.h"

#include <memory>

class QQmlEngine;

namespace vx {

class Defaults;
class MigrationAPI;
class MigrationModel;
class MigrationReviewWindowController;

// The migration behind the application model's seam: one MigrationModel per
// signed-in user and its review window, made on the first opening and
// reused until sign-out, when both make way for fresh ones.
class MigrationReviewSeam final : public MigrationPort {
public:
    MigrationReviewSeam(std::shared_ptr<MigrationAPI> api, std::shared_ptr<Clock> clock, Defaults &defaults,
                        QQmlEngine &engine);
    ~MigrationReviewSeam() override;

    QCoro::Task<> load() override;
    State state() const override;
    bool hasError() const override;
    void openReview() override;
    bool reviewShown() const override;
    void reset() override;

    MigrationModel &model() { return *m_model; }
    MigrationReviewWindowController *window() const { return m_window.get(); }

private:
    std::shared_ptr<MigrationAPI> m_api;
    std::shared_ptr<Clock> m_clock;
    Defaults &m_defaults;
    QQmlEngine &m_engine;
    std::unique_ptr<MigrationModel> m_model;
    std::unique_ptr<MigrationReviewWindowController> m_window;
};

} // namespace vx
