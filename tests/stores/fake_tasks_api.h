#pragma once

#include "service/api_error.h"
#include "service/tasks_api.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vx::test {

// A TasksAPI whose calls wait until the test answers them, so a test can
// look at the store, or reset it, while a request is in flight. (The call is
// built before the co_await: GCC 12 destroys temporaries of a braced
// initializer inside a co_await expression twice.)
class FakeTasksAPI final : public TasksAPI {
public:
    struct Call {
        enum class Kind { all, notes, patch } kind;
        QStringList noteIds;
        QString noteId;
        QString blockId;
        TaskPatch patch;
    };
    using Rows = QList<TaskRow>;
    using Answer = std::variant<Rows, TaskRow, APIError>;

    QCoro::Task<QList<TaskRow>> tasks() override
    {
        Call call{Call::Kind::all, {}, {}, {}, {}};
        auto awaiter = wait(std::move(call));
        const Answer answer = co_await awaiter;
        co_return std::get<Rows>(rowsOrThrow(answer));
    }

    QCoro::Task<QList<TaskRow>> tasks(QStringList noteIds) override
    {
        Call call{Call::Kind::notes, noteIds, {}, {}, {}};
        auto awaiter = wait(std::move(call));
        const Answer answer = co_await awaiter;
        co_return std::get<Rows>(rowsOrThrow(answer));
    }

    QCoro::Task<TaskRow> patchTask(QString noteId, QString blockId, TaskPatch patch) override
    {
        Call call{Call::Kind::patch, {}, noteId, blockId, patch};
        auto awaiter = wait(std::move(call));
        const Answer answer = co_await awaiter;
        co_return std::get<TaskRow>(rowsOrThrow(answer));
    }

    // Every call made, answered or not, in order.
    const std::vector<Call> &calls() const { return m_calls; }
    std::size_t waiting() const { return m_waiting.size(); }

    // Answers the oldest waiting call; its caller resumes before this returns.
    void answer(Answer answer)
    {
        auto waiter = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        waiter->answer = std::move(answer);
        waiter->handle.resume();
    }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        std::optional<Answer> answer;
    };
    struct Awaiter {
        std::shared_ptr<Waiter> waiter;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { waiter->handle = handle; }
        Answer await_resume() const { return *waiter->answer; }
    };

    Awaiter wait(Call call)
    {
        m_calls.push_back(std::move(call));
        auto waiter = std::make_shared<Waiter>();
        m_waiting.push_back(waiter);
        return Awaiter{waiter};
    }

    static const Answer &rowsOrThrow(const Answer &answer)
    {
        if (const auto *error = std::get_if<APIError>(&answer)) {
            throw *error;
        }
        return answer;
    }

    std::vector<Call> m_calls;
    std::vector<std::shared_ptr<Waiter>> m_waiting;
};

inline TaskRow taskRow(const QString &noteId, const QString &blockId, const QString &text = QStringLiteral("tarefa"))
{
    TaskRow row;
    row.noteId = noteId;
    row.blockId = blockId;
    row.text = text;
    row.note = {QStringLiteral("Nota ") + noteId, QStringLiteral("yellow"), std::nullopt};
    return row;
}

} // namespace vx::test
