#pragma once

#include "platform/wait_list.h"
#include "speech/server_response.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <exception>
#include <optional>

namespace vx {

// The responses of one recognition session, as its owner reads them: an
// unbounded queue, so the receiving side never waits for a slow reader. It
// ends normally or with an error; responses queued before the end are still
// handed out first. Main thread only.
class ResponseStream {
public:
    ResponseStream() = default;
    ResponseStream(const ResponseStream &) = delete;
    ResponseStream &operator=(const ResponseStream &) = delete;

    void push(ServerResponse response);
    void finish();
    void fail(std::exception_ptr error);

    // The next response; none once the stream ended normally. Throws the
    // error the stream ended with.
    QCoro::Task<std::optional<ServerResponse>> next();

private:
    std::deque<ServerResponse> m_pending;
    bool m_ended = false;
    std::exception_ptr m_error;
    WaitList m_changes;
};

} // namespace vx
