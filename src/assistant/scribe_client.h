#pragma once

#include "platform/cancel.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "service/feature_records.h"
#include "service/scribe_api.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vx {

// How a scribe run ended when it did not end done.
class ScribeError : public Error {
public:
    enum class Kind { failed, timedOut };

    // The run failed; `text` is its error as the service gave it, if any.
    static ScribeError failed(std::optional<QString> text) { return ScribeError(Kind::failed, std::move(text)); }
    // The run had not settled by the deadline.
    static ScribeError timedOut() { return ScribeError(Kind::timedOut, std::nullopt); }

    Kind kind() const { return m_kind; }
    const std::optional<QString> &text() const { return m_text; }

    QString describe() const override;
    bool operator==(const ScribeError &other) const
    {
        return m_kind == other.m_kind && (m_kind != Kind::failed || m_text == other.m_text);
    }

private:
    ScribeError(Kind kind, std::optional<QString> text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    std::optional<QString> m_text;
};

// Hands a text to the scribe and waits until its run has settled, or waits on
// a run something else started. Holds nothing between calls: each wait keeps
// its own deadline, and several may run at once. Main thread.
//
// Throws the APIError of the endpoints unchanged (a start is never retried;
// an offline read is retried at the next poll), ScribeError, or
// CancelledError when the token is cancelled during a pause.
class ScribeClient {
public:
    ScribeClient(std::shared_ptr<ScribeAPI> api, Clock &clock, Millis pollInterval, Millis timeout)
        : m_api(std::move(api)), m_clock(clock), m_pollInterval(pollInterval), m_timeout(timeout)
    {
    }

    // Starts a run for `text` (the asking feature in `source`, a project when
    // given) and waits for it.
    QCoro::Task<ScribeRun> send(QString text, QString source, std::optional<QString> projectId,
                                CancelToken token = {}) const;
    // The run once it is done. The first read comes one poll interval after
    // the call; the deadline is compared before each pause, so a read begun
    // just before it is still honoured.
    QCoro::Task<ScribeRun> wait(QString runId, CancelToken token = {}) const;

    Millis pollInterval() const { return m_pollInterval; }
    Millis timeout() const { return m_timeout; }

private:
    std::shared_ptr<ScribeAPI> m_api;
    Clock &m_clock;
    Millis m_pollInterval;
    Millis m_timeout;
};

} // namespace vx
