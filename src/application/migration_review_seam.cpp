/*
 * Answers the migration port from one model: status questions go straight to it, and the review
 * window is built around a reference to it on the first opening. Since the window depends on the
 * model, teardown and reset() both let the window go first.
 */
#include "application/migration_review_seam.h"

#include "migration/migration_model.h"
#include "migration/migration_review_window_controller.h"

namespace vx {

MigrationReviewSeam::MigrationReviewSeam(std::shared_ptr<MigrationAPI> api, std::shared_ptr<Clock> clock,
                                         Defaults &defaults, QQmlEngine &engine)
    : m_api(std::move(api)), m_clock(std::move(clock)), m_defaults(defaults), m_engine(engine),
      m_model(std::make_unique<MigrationModel>(m_api, m_clock))
{
}

MigrationReviewSeam::~MigrationReviewSeam()
{
    // The window goes first: it holds the model.
    m_window.reset();
}

QCoro::Task<> MigrationReviewSeam::load()
{
    // The model may be replaced while it reads; the read ends safely with it.
    MigrationModel *model = m_model.get();
    co_await model->load();
}

MigrationPort::State MigrationReviewSeam::state() const
{
    return m_model->state();
}

bool MigrationReviewSeam::hasError() const
{
    return m_model->error().has_value();
}

void MigrationReviewSeam::openReview()
{
    if (!m_window) {
        m_window = std::make_unique<MigrationReviewWindowController>(m_engine, *m_model, m_defaults);
    }
    m_window->show();
}

bool MigrationReviewSeam::reviewShown() const
{
    // The controller is kept after its window closes, so its existence alone does not mean the
    // window is on screen.
    return m_window && m_window->window() && m_window->window()->isVisible();
}

void MigrationReviewSeam::reset()
{
    if (m_window) {
        m_window->close();
    }
    m_window.reset();
    // The assignment destroys the old model, so the window that refers to it must already be gone.
    m_model = std::make_unique<MigrationModel>(m_api, m_clock);
}

} // namespace vx
