/*
 * Lets a test decide when and how each activity or search request finishes. A request is appended
 * to its list with a shared Call, then suspends in wait(); the test finds it by index and settles
 * it, which resumes the requester. Cancellation settles the same Call, so answer, failure and
 * cancellation all meet in settle(), where the first one wins.
 */
#pragma once

#include "service/activity_search_api.h"
#include "service/api_error.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vx::test {

// The service's activity and search, answered by the test: every call waits
// until the test answers or fails it. A call whose token is cancelled first
// fails as offline, as the live client does.
class FakeActivitySearchAPI final : public ActivitySearchAPI {
public:
    // Shared by the recorded entry, the suspended coroutine and the cancel callback, so it stays
    // valid whichever of them goes first.
    template <typename T>
    struct Call {
        std::optional<std::variant<T, APIError>> outcome;
        std::coroutine_handle<> waiter;

        void settle(std::variant<T, APIError> value)
        {
            // Later outcomes are dropped. If the token is cancelled and the test then answers, the
            // caller has already failed as offline and must not be resumed again.
            if (outcome) {
                return;
            }
            outcome = std::move(value);
            // The handle is cleared before resuming because resume() runs the caller right here,
            // and that code may reach this Call again.
            if (auto waiting = std::exchange(waiter, {})) {
                waiting.resume();
            }
        }
    };

    struct ActivityCall {
        ActivityTarget target;
        std::optional<QString> before;
        int limit = 0;
        std::shared_ptr<Call<ActivityPage>> call;
    };
    struct SearchCall {
        QString query;
        SearchScope scope;
        int limit = 0;
        std::shared_ptr<Call<QList<SearchResult>>> call;
    };

    QCoro::Task<ActivityPage> activity(ActivityTarget target, std::optional<QString> before, int limit,
                                       CancelToken cancel = {}) override
    {
        auto call = std::make_shared<Call<ActivityPage>>();
        activityCalls.push_back({target, before, limit, call});
        co_return co_await wait(call, cancel);
    }

    QCoro::Task<QList<SearchResult>> search(QString query, SearchScope scope, int limit,
                                            CancelToken cancel = {}) override
    {
        auto call = std::make_shared<Call<QList<SearchResult>>>();
        searchCalls.push_back({query, scope, limit, call});
        co_return co_await wait(call, cancel);
    }

    // The index counts activity calls from 0 in the order made, apart from searches; one past the
    // end throws std::out_of_range. The waiting caller runs on before this returns.
    void answer(std::size_t index, ActivityPage page) { activityCalls.at(index).call->settle(std::move(page)); }
    void fail(std::size_t index, APIError error) { activityCalls.at(index).call->settle(std::move(error)); }
    void answerSearch(std::size_t index, QList<SearchResult> results)
    {
        searchCalls.at(index).call->settle(std::move(results));
    }
    void failSearch(std::size_t index, APIError error) { searchCalls.at(index).call->settle(std::move(error)); }

    std::vector<ActivityCall> activityCalls;
    std::vector<SearchCall> searchCalls;

private:
    template <typename T>
    struct Awaiter {
        std::shared_ptr<Call<T>> call;
        // A Call settled before it is awaited does not suspend, since nothing would come later to
        // resume it.
        bool await_ready() const noexcept { return call->outcome.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { call->waiter = handle; }
        T await_resume() const
        {
            if (const auto *error = std::get_if<APIError>(&*call->outcome)) {
                throw *error;
            }
            return std::get<T>(*call->outcome);
        }
    };

    template <typename T>
    static QCoro::Task<T> wait(std::shared_ptr<Call<T>> call, CancelToken cancel)
    {
        // Registered before the await, so a cancellation during the wait finds the Call and wakes
        // the caller.
        const int registration = cancel.onCancel([call] { call->settle(APIError::offline()); });
        T value = co_await Awaiter<T>{call};
        cancel.unregister(registration);
        co_return value;
    }
};

} // namespace vx::test
