#pragma once

#include "platform/cancel.h"
#include "platform/clock.h"
#include "service/filing_api.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class APIError;

// Filing one sticky into a project on the service: the move, then the
// scribe run it may start, polled until it ends, with a retry after a failed
// run and an undo after a finished one. The phase and the texts derived from
// it are what the filing toast shows; the callbacks let the creator move the
// sticky's window. Main thread only; shared, because a call already sent
// keeps the filing alive until its answer has been applied.
class NoteFiling : public QObject, public std::enable_shared_from_this<NoteFiling> {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { filed, failed, refused, undone, undoFailed, filing, stayed };

        Kind kind = Kind::filing;
        // filed, undoFailed: the run.
        QString runId;
        // filed: whether undo() may revert the run.
        bool undoable = false;
        // failed (optional), refused: the sentence shown under the title.
        std::optional<QString> message;
        // undone: what stayed because someone edited it afterwards.
        qint64 kept = 0;

        static Phase filing() { return {}; }
        static Phase stayed() { return {Kind::stayed}; }
        static Phase filed(QString runId, bool undoable) { return {Kind::filed, std::move(runId), undoable}; }
        static Phase failed(std::optional<QString> message = std::nullopt)
        {
            return {Kind::failed, {}, false, std::move(message)};
        }
        static Phase refused(QString message) { return {Kind::refused, {}, false, std::move(message)}; }
        static Phase undone(qint64 kept) { return {Kind::undone, {}, false, std::nullopt, kept}; }
        static Phase undoFailed(QString runId) { return {Kind::undoFailed, std::move(runId)}; }

        bool operator==(const Phase &) const = default;
    };

    NoteFiling(std::shared_ptr<FilingAPI> api, Clock &clock, QString noteId, QString projectId, QString projectName,
               Millis pollInterval, Millis timeout);

    const QString &noteId() const { return m_noteId; }
    const QString &projectId() const { return m_projectId; }
    const QString &projectName() const { return m_projectName; }
    const Phase &phase() const { return m_phase; }
    const QStringList &sharedWith() const { return m_sharedWith; }

    // Set by the creator right after creation; each does nothing until set.
    std::function<void()> onRefused;
    std::function<void()> onStayed;
    std::function<void()> onMoved;
    std::function<void()> onUndone;

    // Sends the move and follows the run it starts. Cancelling `token` stops
    // only the polling: a call already sent still has its answer applied.
    QCoro::Task<> start(CancelToken token = {});
    // Asks the service to refresh the project and follows the new run, which
    // cannot be undone from here.
    QCoro::Task<> retry(CancelToken token = {});
    // Reverts the run of a filed phase that allows it, or tries again after
    // a failed undo; nothing in any other phase.
    QCoro::Task<> undo(CancelToken token = {});

    QString title() const { return titleOf(m_phase, m_projectName); }
    std::optional<QString> detail() const { return detailOf(m_phase, m_sharedWith); }
    std::optional<QString> sharedLine() const { return sharedLineOf(m_sharedWith); }

    static QString titleOf(const Phase &phase, const QString &projectName);
    static std::optional<QString> detailOf(const Phase &phase, const QStringList &sharedWith);
    static std::optional<QString> sharedLineOf(const QStringList &sharedWith);

    // The daily limit of the scribe, and the sentence shown in its place.
    static constexpr int kDailyLimitStatus = 429;

signals:
    void phaseChanged();
    void sharedWithChanged();

private:
    QCoro::Task<> wait(QString runId, bool undoable, CancelToken token);
    void setPhase(Phase phase);
    void setSharedWith(QStringList people);
    static QString refusal(const APIError &error);
    static void call(const std::function<void()> &callback);

    std::shared_ptr<FilingAPI> m_api;
    Clock &m_clock;
    const QString m_noteId;
    const QString m_projectId;
    const QString m_projectName;
    const Millis m_pollInterval;
    const Millis m_timeout;
    Phase m_phase;
    QStringList m_sharedWith;
};

} // namespace vx
