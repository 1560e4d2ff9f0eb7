#pragma once

#include "platform/cancel.h"
#include "platform/http_transport.h"
#include "service/copilot_server.h"

#include <QList>
#include <QSslCertificate>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class APIClient;

// The text lines of one turn's response body, in order. next() answers none
// at the end of the body and throws when reading fails.
class CopilotLines {
public:
    virtual ~CopilotLines() = default;
    virtual QCoro::Task<std::optional<QString>> next() = 0;
};

// Opens a turn's request as a stream of lines. Throws when no line can be
// read: the request could not be sent, the answer is not HTTP, or its status
// lies outside 2xx (APIError::server with that status and an empty code and
// message; the body is not read). Cancelling `cancel` aborts the request and
// ends reading.
class CopilotTransport {
public:
    virtual ~CopilotTransport() = default;
    virtual QCoro::Task<std::unique_ptr<CopilotLines>> lines(HttpRequest request, CancelToken cancel) = 0;
};

// What the copilot's controller holds of the turn client.
class CopilotTurning {
public:
    using EventHandler = std::function<void(const CopilotEvent &)>;

    virtual ~CopilotTurning() = default;
    // Starts a turn, superseding the running one.
    virtual void send(CopilotTurn turn, QString sessionId, EventHandler onEvent) = 0;
    // Stops the running turn without any further event.
    virtual void cancel() = 0;
};

// Runs one turn at a time and hands its events to the caller in the order of
// the stream's lines. A turn that is still current ends with exactly one
// closing event: the stream's own "done" or "error", or error(none) when the
// stream fails or ends without one. A superseded or cancelled turn delivers
// nothing more. Main thread only.
class CopilotTurnClient final : public CopilotTurning {
public:
    // An answer longer than this many characters (over all of a turn's
    // "answer" events) is not a copilot's: the turn ends there with an error,
    // its reply dropped, instead of growing without end.
    static constexpr qsizetype kMaxAnswerChars = 64 * 1024;

    // Builds a turn's request; throws when it cannot.
    using MakeRequest = std::function<HttpRequest(const QString &sessionId, const CopilotTurn &turn)>;

    CopilotTurnClient(std::shared_ptr<CopilotTransport> transport, MakeRequest makeRequest);
    // The application's: the live transport, trusting `extraCAs` besides the
    // system's, and the client's turn requests.
    CopilotTurnClient(std::shared_ptr<APIClient> api, const QList<QSslCertificate> &extraCAs);
    ~CopilotTurnClient() override;

    void send(CopilotTurn turn, QString sessionId, EventHandler onEvent) override;
    void cancel() override;

    bool isRunning() const { return m_current.has_value(); }

private:
    struct Turn;
    QCoro::Task<> run(std::shared_ptr<Turn> turn);
    void finish(const Turn &turn);

    std::shared_ptr<CopilotTransport> m_transport;
    MakeRequest m_makeRequest;
    std::optional<CancelSource> m_current;
    quint64 m_generation = 0;
    // Cleared when the client goes, so that a turn still reading stays quiet.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
