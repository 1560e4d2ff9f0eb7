/*
 * Sends a turn's request over Qt's network stack and serves the reply's body as lines. lines()
 * waits for a status, rejects one outside 2xx and returns a ReplyLines that owns the reply. next()
 * hands out queued lines; when there are none it drains the arrived bytes through the splitter,
 * and waits on the reply's signals if that completes no line. Cancelling aborts the reply, which
 * wakes a waiting coroutine through the finished signal.
 */
#include "copilot/copilot_turn_transport.h"

#include "platform/logging.h"
#include "platform/network_request.h"
#include "platform/tls_trust.h"
#include "service/api_error.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <coroutine>
#include <deque>

namespace vx {

// Cuts at LF, CR or CR LF, also when a pair is split over two pieces: "a\r" gives "a", and "\nb\n"
// after it gives only "b". Bytes are decoded once a line is whole, so a UTF-8 character split
// between pieces survives.
QList<QString> CopilotLineSplitter::feed(const QByteArray &piece)
{
    QList<QString> lines;
    if (m_overflowed) {
        return lines;
    }
    for (const char byte : piece) {
        const bool lfAfterCR = m_afterCR && byte == '\n';
        m_afterCR = false;
        if (lfAfterCR) {
            continue;
        }
        if (byte == '\r' || byte == '\n') {
            lines.append(QString::fromUtf8(std::exchange(m_pending, QByteArray())));
            m_afterCR = byte == '\r';
        } else if (m_pending.size() < kMaxLineBytes) {
            m_pending.append(byte);
        } else {
            // A line of exactly kMaxLineBytes still fits; one byte more ends the splitter for
            // good, and lines cut earlier from this piece are dropped too.
            m_overflowed = true;
            m_pending.clear();
            return {};
        }
    }
    return lines;
}

std::optional<QString> CopilotLineSplitter::finish()
{
    m_afterCR = false;
    if (m_overflowed || m_pending.isEmpty()) {
        return std::nullopt;
    }
    return QString::fromUtf8(std::exchange(m_pending, QByteArray()));
}

namespace {

// Resumes the awaiting coroutine at the reply's next sign of life: its
// headers or more of its body, or its end.
class ReplyProgress {
public:
    explicit ReplyProgress(QNetworkReply *reply, bool headersOnly) : m_reply(reply), m_headersOnly(headersOnly) {}
    // A finished reply sends no further signal, so waiting on it would never end.
    bool await_ready() const noexcept { return m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Shared by both connections, so whichever signal fires first removes both and the
        // coroutine is resumed once.
        auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
        auto resume = [connections, handle] {
            for (const auto &connection : *connections) {
                QObject::disconnect(connection);
            }
            // Comes last, because the resumed coroutine may wait on the reply again or let it go.
            handle.resume();
        };
        connections->push_back(QObject::connect(m_reply, &QNetworkReply::finished, m_reply, resume));
        connections->push_back(m_headersOnly
                                   ? QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, resume)
                                   : QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, resume));
    }
    void await_resume() const noexcept {}

private:
    QNetworkReply *m_reply;
    bool m_headersOnly;
};

TransportError failureOf(QNetworkReply *reply, bool cancelled)
{
    // Tested first and without touching the reply, so a null reply is allowed when cancelled is
    // set.
    if (cancelled) {
        return TransportError(TransportError::Kind::Cancelled, QStringLiteral("turn cancelled"));
    }
    // The transfer time-out aborts the reply the way a cancellation does.
    if (reply->error() == QNetworkReply::TimeoutError || reply->error() == QNetworkReply::OperationCanceledError) {
        return TransportError(TransportError::Kind::TimedOut, QStringLiteral("turn timed out"));
    }
    return TransportError(TransportError::Kind::Offline, reply->errorString());
}

class ReplyLines final : public CopilotLines {
public:
    ReplyLines(QNetworkReply *reply, CancelToken cancel) : m_reply(reply), m_cancel(std::move(cancel))
    {
        m_registration = m_cancel.onCancel([this] {
            // Set before abort(), whose finished signal may resume next() inside the call; next()
            // then reports a cancellation, not a time-out.
            m_cancelled = true;
            if (m_reply && !m_reply->isFinished()) {
                m_reply->abort();
            }
        });
    }
    ~ReplyLines() override
    {
        // The callback captures this, so it must go before the object does.
        m_cancel.unregister(m_registration);
        if (m_reply) {
            // Disconnected first, so the abort below resumes no coroutine.
            QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
            if (!m_reply->isFinished()) {
                m_reply->abort();
            }
            // Deleted later, as this may run inside one of the reply's own signals.
            m_reply->deleteLater();
        }
    }

    QCoro::Task<std::optional<QString>> next() override
    {
        for (;;) {
            if (!m_lines.empty()) {
                std::optional<QString> line(std::move(m_lines.front()));
                m_lines.pop_front();
                co_return line;
            }
            if (m_ended || !m_reply) {
                co_return std::nullopt;
            }
            // Taken before the read: when it is true, readAll() empties the body and the splitter
            // can be finished.
            const bool finished = m_reply->isFinished();
            for (QString &line : m_splitter.feed(m_reply->readAll())) {
                m_lines.push_back(std::move(line));
            }
            if (m_splitter.overflowed()) {
                qCCritical(lcCopilot, "Copilot stream line longer than %lld bytes: the reply is dropped",
                           static_cast<long long>(CopilotLineSplitter::kMaxLineBytes));
                m_reply->abort();
                throw APIError::invalidResponse();
            }
            if (finished) {
                // A failed reply throws before the splitter is finished, so its cut-off last line
                // is not handed out.
                if (m_cancelled || m_reply->error() != QNetworkReply::NoError) {
                    throw failureOf(m_reply, m_cancelled);
                }
                if (auto last = m_splitter.finish()) {
                    m_lines.push_back(std::move(*last));
                }
                // The loop goes round again to hand out what is queued; after that next() answers
                // none.
                m_ended = true;
            } else if (m_lines.empty()) {
                co_await ReplyProgress(m_reply, false);
            }
        }
    }

private:
    // Becomes null if the manager deletes the reply first; next() then answers none once its queue
    // is empty.
    QPointer<QNetworkReply> m_reply;
    CancelToken m_cancel;
    int m_registration = 0;
    bool m_cancelled = false;
    bool m_ended = false;
    CopilotLineSplitter m_splitter;
    std::deque<QString> m_lines;
};

} // namespace

QtCopilotTransport::QtCopilotTransport(const QList<QSslCertificate> &extraCAs)
    : m_manager(std::make_unique<QNetworkAccessManager>()), m_ssl(trustedSslConfiguration(extraCAs))
{
}

QtCopilotTransport::~QtCopilotTransport() = default;

QNetworkRequest QtCopilotTransport::networkRequest(const HttpRequest &request) const
{
    return networkRequestOf(request, m_ssl);
}

QCoro::Task<std::unique_ptr<CopilotLines>> QtCopilotTransport::lines(HttpRequest request, CancelToken cancel)
{
    if (cancel.isCancelled()) {
        throw failureOf(nullptr, true);
    }
    QNetworkReply *reply = m_manager->sendCustomRequest(networkRequest(request), request.method, request.body);
    // Owns the reply from here on, and aborts it on cancel.
    auto lines = std::make_unique<ReplyLines>(reply, cancel);

    while (!reply->isFinished() && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        co_await ReplyProgress(reply, true);
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (cancel.isCancelled()) {
        throw failureOf(reply, true);
    }
    if (!status.isValid()) {
        if (reply->error() == QNetworkReply::ProtocolFailure || reply->error() == QNetworkReply::ProtocolUnknownError) {
            throw APIError::invalidResponse();
        }
        throw failureOf(reply, false);
    }
    const int code = status.toInt();
    // Throwing destroys lines, which aborts an unfinished reply, so a refused turn does not go on
    // loading.
    if (code < 200 || code > 299) {
        qCCritical(lcCopilot, "Copilot turn HTTP %ld", long(code));
        throw APIError::server(code, QString(), QString());
    }
    co_return std::unique_ptr<CopilotLines>(std::move(lines));
}

} // namespace vx
