/*
 * Drives the migration through asynchronous requests and keeps the state a view shows. Changes to
 * that state run through change(), which compares snapshots and signals once if something differs.
 * Each request copies m_alive before it suspends and checks it on resuming, because the model may
 * be destroyed meanwhile. The epoch lets load() recognise an answer that a successful start or
 * apply has overtaken.
 */
#include "migration/migration_model.h"

#include "service/api_error.h"

namespace vx {

namespace {

// The values a view can read; a new one has to be added here and in both snapshots of change(), or
// its changes go unsignalled.
struct Snapshot {
    MigrationStatus::State state;
    bool loaded;
    bool busy;
    std::optional<QString> error;
    MigrationReview review;
    bool operator==(const Snapshot &) const = default;
};

} // namespace

MigrationModel::MigrationModel(std::shared_ptr<MigrationAPI> api, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_clock(std::move(clock))
{
}

MigrationModel::~MigrationModel()
{
    *m_alive = false;
}

template <typename Change>
void MigrationModel::change(Change &&apply)
{
    const Snapshot before{m_state, m_loaded, m_busy, m_error, m_review};
    apply();
    if (!(Snapshot{m_state, m_loaded, m_busy, m_error, m_review} == before)) {
        emit changed();
    }
}

void MigrationModel::adopt(const MigrationStatus &status)
{
    m_state = status.status;
    // A proposal that comes with any other state is ignored, and the review held so far stays.
    if (m_state == State::ready && status.proposal) {
        m_review.adopt(*status.proposal);
    }
}

QCoro::Task<> MigrationModel::load()
{
    // Local copies keep the flag and the service object alive across the wait, even if the model
    // is gone when the answer comes.
    const auto alive = m_alive;
    const auto api = m_api;
    const quint64 epoch = m_epoch;
    std::optional<MigrationStatus> status;
    try {
        status = co_await api->migrationStatus();
    } catch (const APIError &) {
    }
    if (!*alive) {
        co_return;
    }
    change([&] {
        m_loaded = true;
        // For example, a read sent at epoch 0 that returns after a start raised it to 1 must not
        // put the old state back. It still counts as loaded, but leaves state and error alone.
        if (epoch != m_epoch) {
            return;
        }
        if (status) {
            adopt(*status);
            m_error.reset();
        } else {
            m_error = tr("Não deu para falar com o servidor.");
        }
    });
}

QCoro::Task<> MigrationModel::start()
{
    if (isRunning() || m_busy) {
        co_return;
    }
    const auto alive = m_alive;
    const auto api = m_api;
    change([&] { m_busy = true; });
    std::optional<MigrationStatus> status;
    try {
        status = co_await api->startMigration();
    } catch (const APIError &) {
    }
    if (!*alive) {
        co_return;
    }
    change([&] {
        m_busy = false;
        if (status) {
            ++m_epoch;
            adopt(*status);
            m_error.reset();
        } else {
            m_error = tr("Não deu para começar. Tente de novo.");
        }
    });
}

QCoro::Task<> MigrationModel::watch(Millis interval, CancelToken token)
{
    const auto alive = m_alive;
    const auto clock = m_clock;
    // The flag is tested first because polls() reads members, which are gone once the model is
    // destroyed. A failed read leaves the state as it was, so polling goes on.
    while (*alive && polls() && !token.isCancelled()) {
        co_await clock->sleep(interval, token);
        if (!*alive || token.isCancelled()) {
            co_return;
        }
        co_await load();
    }
}

QCoro::Task<> MigrationModel::apply()
{
    if (m_state != State::ready || m_busy || !m_review.proposal) {
        co_return;
    }
    const auto alive = m_alive;
    const auto api = m_api;
    change([&] { m_busy = true; });
    // The request is built before the wait, so edits made while it is in flight are not part of
    // what is sent.
    MigrationApply request = m_review.request();
    bool applied = false;
    try {
        co_await api->applyMigration(std::move(request));
        applied = true;
    } catch (const APIError &) {
    }
    if (!*alive) {
        co_return;
    }
    change([&] {
        m_busy = false;
        if (applied) {
            ++m_epoch;
            m_state = State::applied;
            m_error.reset();
        } else {
            m_error = tr("Não deu para aplicar. Tente de novo.");
        }
    });
}

void MigrationModel::select(const QString &key)
{
    change([&] { m_review.selected = key; });
}

void MigrationModel::move(const QString &noteId, const Destination &to)
{
    change([&] { m_review.move(noteId, to); });
}

void MigrationModel::merge(const QString &key, const QString &projectId)
{
    change([&] { m_review.merge(key, projectId); });
}

void MigrationModel::leaveLoose(const QString &key)
{
    change([&] { m_review.leaveLoose(key); });
}

void MigrationModel::accept(const QString &key)
{
    change([&] { m_review.accept(key); });
}

} // namespace vx
