/*
 * Answers filing calls from one queue per kind of call, so a test can script each kind without
 * caring how the kinds interleave. A call records itself, waits out the shared latency and only
 * then takes its answer, so an answer queued while the call is pending still counts. Scripted
 * errors are thrown from take, inside the awaiting coroutine. The clock must outlive the fake,
 * which keeps a reference to it.
 */
#pragma once

#include "service/api_error.h"
#include "service/filing_api.h"
#include "support/manual_clock.h"

#include <QStringList>

#include <deque>
#include <variant>

namespace vx::test {

// The filing service as a script: each call takes the next answer of its
// kind after `latency` of virtual time and records itself in `calls`. A run
// read with nothing scripted answers "running".
class ScriptedFilingAPI final : public FilingAPI {
public:
    explicit ScriptedFilingAPI(ManualClock &clock) : m_clock(clock) {}

    std::deque<std::variant<FiledMove, APIError>> moves;
    std::deque<std::variant<ScribeRun::Status, APIError>> runs;
    std::deque<std::variant<ScribeUndo, APIError>> undos;
    std::deque<std::variant<QString, APIError>> refreshes;
    Millis latency{0};
    QStringList calls;

    QCoro::Task<FiledMove> fileNote(QString noteId, QString projectId) override
    {
        calls << QStringLiteral("file %1 %2").arg(noteId, projectId);
        co_await pause();
        co_return take(moves);
    }
    QCoro::Task<ScribeRun> scribeRun(QString id) override
    {
        calls << QStringLiteral("run %1").arg(id);
        co_await pause();
        ScribeRun run;
        run.runId = id;
        // The empty check comes before take, which would otherwise throw offline; a test may thus
        // poll a run for as long as it likes without scripting each read.
        run.status = runs.empty() ? ScribeRun::Status::running : take(runs);
        co_return run;
    }
    QCoro::Task<ScribeUndo> undoScribe(QString id) override
    {
        calls << QStringLiteral("undo %1").arg(id);
        co_await pause();
        co_return take(undos);
    }
    QCoro::Task<QString> refreshProjectRun(QString projectId) override
    {
        calls << QStringLiteral("refresh %1").arg(projectId);
        co_await pause();
        co_return take(refreshes);
    }

    // Matches on the prefix alone: "file n1" also counts "file n10 p1", so end the prefix with a
    // space where ids could overlap.
    int count(const QString &prefix) const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const QString &call) { return call.startsWith(prefix); }));
    }

private:
    QCoro::Task<> pause()
    {
        if (latency > 0ms) {
            co_await m_clock.sleep(latency);
        }
    }
    // Pops the answer before looking at it, so a scripted error is used up as well and the next
    // call gets the next entry.
    template <typename T>
    static T take(std::deque<std::variant<T, APIError>> &queue)
    {
        if (queue.empty()) {
            // A call nobody scripted fails as offline rather than reading an empty queue.
            throw APIError::offline();
        }
        auto next = queue.front();
        queue.pop_front();
        if (auto *error = std::get_if<APIError>(&next)) {
            throw *error;
        }
        return std::get<T>(next);
    }

    ManualClock &m_clock;
};

// Builds a move to put in the queue. The project is p1 whatever project the call names, and a null
// run id stands for a move that started no run.
inline FiledMove moved(std::optional<QString> runId, QStringList sharedWith = {})
{
    FiledMove move;
    move.runId = std::move(runId);
    move.sharedWith = std::move(sharedWith);
    move.projectId = QStringLiteral("p1");
    return move;
}

} // namespace vx::test
