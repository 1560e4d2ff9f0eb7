/*
 * Answers the engine's requests for the editor's private scheme. requestStarted reads the URL and
 * any range header from the job, then spawns a coroutine that awaits the responder. When an answer
 * arrives and the job still exists, carry turns it into either a failure code or a body with its
 * content type.
 */
#include "editor/editor_scheme_handler.h"

#include "platform/logging.h"
#include "platform/spawn.h"

#include <QBuffer>
#include <QPointer>
#include <QWebEngineUrlRequestJob>

namespace vx {

namespace {

// Header names are matched without regard to case, so "Range" and "range" both count; no such
// header gives nullopt.
std::optional<QByteArray> rangeOf(const QWebEngineUrlRequestJob &job)
{
    const auto headers = job.requestHeaders();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        if (it.key().compare("range", Qt::CaseInsensitive) == 0) {
            return it.value();
        }
    }
    return std::nullopt;
}

void carry(QWebEngineUrlRequestJob &job, const SchemeAnswer &answer)
{
    // A bad URL is tested first, so it wins whatever status the answer holds.
    if (answer.badUrl) {
        job.fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    if (answer.status == 404) {
        job.fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (answer.status != 200 && answer.status != 206) {
        job.fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    // The engine answers every reply with 200: a partial answer would stand
    // for the whole file, so the whole file goes instead.
    auto *body = new QBuffer(&job);
    body->setData(answer.status == 206 ? answer.whole : answer.body);
    // QBuffer ignores setData while open, so the data goes in first. The job is the buffer's
    // parent and deletes it.
    body->open(QIODevice::ReadOnly);
    job.reply(answer.header("Content-Type").value_or(QByteArrayLiteral("application/octet-stream")), body);
}

} // namespace

EditorSchemeHandler::EditorSchemeHandler(SchemeMedia media, std::optional<QString> root, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_responder(std::make_shared<EditorSchemeResponder>(std::move(media), std::move(root)))
{
}

void EditorSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    QPointer<QWebEngineUrlRequestJob> guard(job);
    auto responder = m_responder;
    // URL and range are copied now because the job may be destroyed while the coroutine waits.
    const QUrl url = job->requestUrl();
    const auto range = rangeOf(*job);
    spawn(lcEditor(), "esquema", [responder, guard, url, range]() -> QCoro::Task<> {
        std::function<bool()> stopped = [guard] { return guard.isNull(); };
        auto pending = responder->answer(url, range, stopped);
        const auto answer = co_await std::move(pending);
        if (answer && guard) {
            carry(*guard, *answer);
        }
    });
}

} // namespace vx
