#include "assistant/scribe_client.h"

#include "service/api_error.h"

namespace vx {

QString ScribeError::describe() const
{
    if (m_kind == Kind::timedOut) {
        return QStringLiteral("timedOut");
    }
    return QStringLiteral("failed(%1)").arg(m_text.value_or(QStringLiteral("nil")));
}

QCoro::Task<ScribeRun> ScribeClient::send(QString text, QString source, std::optional<QString> projectId,
                                          CancelToken token) const
{
    // A copy: the caller's client may be gone when the start answers.
    const ScribeClient self = *this;
    ScribeRequest request;
    request.text = std::move(text);
    request.projectId = std::move(projectId);
    request.source = std::move(source);
    // Any failure to start, offline included, goes to the caller at once.
    const QString runId = co_await self.m_api->scribe(std::move(request));
    ScribeRun run = co_await self.wait(runId, std::move(token));
    co_return run;
}

QCoro::Task<ScribeRun> ScribeClient::wait(QString runId, CancelToken token) const
{
    // Copies: the caller's client may be gone before the run settles.
    const std::shared_ptr<ScribeAPI> api = m_api;
    Clock &clock = m_clock;
    const Millis pollInterval = m_pollInterval;
    const Millis deadline = clock.now() + m_timeout;
    while (clock.now() < deadline) {
        const bool slept = co_await clock.sleep(pollInterval, token);
        if (!slept) {
            throw CancelledError();
        }
        ScribeRun run;
        try {
            run = co_await api->scribeRun(runId);
        } catch (const APIError &error) {
            if (error.kind() == APIError::Kind::Offline) {
                continue;
            }
            throw;
        }
        switch (run.status) {
        case ScribeRun::Status::queued:
        case ScribeRun::Status::running:
            break;
        case ScribeRun::Status::done:
            co_return run;
        case ScribeRun::Status::failed:
            throw ScribeError::failed(run.error);
        }
    }
    throw ScribeError::timedOut();
}

} // namespace vx
