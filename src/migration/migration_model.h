#pragma once

#include "migration/migration_review.h"
#include "platform/clock.h"
#include "service/migration_api.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vx {

// The user's migration into projects and its review: reads the service's
// state, starts the run, polls it while it runs, adopts every answer, holds
// the review's edits and applies the reviewed proposal. Main thread only;
// `changed` fires after anything a view reads has changed, never for a
// change to an equal value. The operations never throw: their outcome is
// read from state, error, loaded and busy.
class MigrationModel : public QObject {
    Q_OBJECT
public:
    using State = MigrationStatus::State;
    using Destination = MigrationReview::Destination;
    using NewDecision = MigrationReview::NewDecision;
    using Row = MigrationReview::Row;

    MigrationModel(std::shared_ptr<MigrationAPI> api, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~MigrationModel() override;

    State state() const { return m_state; }
    bool loaded() const { return m_loaded; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    const MigrationReview &review() const { return m_review; }
    const std::optional<MigrationProposal> &proposal() const { return m_review.proposal; }

    bool isRunning() const { return m_state == State::classifying || m_state == State::writing; }
    // Ready, but the service sent no proposal to review: nothing can be
    // reviewed or applied until a read brings one.
    bool awaitsProposal() const { return m_state == State::ready && !m_review.proposal; }
    // Whether the window keeps reading the status: while the run runs, and
    // while a ready run has not sent its proposal yet.
    bool polls() const { return isRunning() || awaitsProposal(); }

    // Reads the status and adopts it. An answer to a read asked for before a
    // start or an apply went through is dropped: it describes the run before.
    QCoro::Task<> load();
    // Starts the run unless it runs or a request is in flight.
    QCoro::Task<> start();
    // Reads the status every `interval` while polls() holds, until `token`
    // is cancelled. The first read comes one interval after the call.
    QCoro::Task<> watch(Millis interval, CancelToken token);
    // Sends the reviewed proposal when one is ready and nothing is in flight.
    QCoro::Task<> apply();

    // The review's edits.
    void select(const QString &key);
    void move(const QString &noteId, const Destination &to);
    void merge(const QString &key, const QString &projectId);
    void leaveLoose(const QString &key);
    void accept(const QString &key);

signals:
    void changed();

private:
    template <typename Change>
    void change(Change &&apply);
    void adopt(const MigrationStatus &status);

    std::shared_ptr<MigrationAPI> m_api;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    State m_state = State::none;
    bool m_loaded = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    MigrationReview m_review;
    // Counts the starts and applies that went through.
    quint64 m_epoch = 0;
};

} // namespace vx
