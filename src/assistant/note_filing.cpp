/*
 * Drives a sticky's move into a project as a small state machine whose phase feeds the toast's
 * texts. `start` sends the move and `retry` asks for a new run; both hand the run id to `wait`,
 * which polls until the run ends, time runs out or the token is cancelled. `undo` works from the
 * run id stored in the phase. Phase changes go through `setPhase`, which signals only real
 * differences, and errors from the service become phases instead of leaving the coroutine.
 */
#include "assistant/note_filing.h"

#include "service/api_error.h"

namespace vx {

NoteFiling::NoteFiling(std::shared_ptr<FilingAPI> api, Clock &clock, QString noteId, QString projectId,
                       QString projectName, Millis pollInterval, Millis timeout)
    : m_api(std::move(api)),
      m_clock(clock),
      m_noteId(std::move(noteId)),
      m_projectId(std::move(projectId)),
      m_projectName(std::move(projectName)),
      m_pollInterval(pollInterval),
      m_timeout(timeout)
{
}

// Each service call below is awaited to its end whatever happens to the
// token: the token only stops the polling between two reads of the run, so
// a move, refresh or undo that was sent always has its answer applied.

QCoro::Task<> NoteFiling::start(CancelToken token)
{
    // Keeps the object alive across the awaits, also those inside `wait`. It requires that a
    // shared_ptr already owns the filing.
    const auto self = shared_from_this();
    setPhase(Phase::filing());
    std::optional<FiledMove> moved;
    std::optional<APIError> refused;
    try {
        moved = co_await m_api->fileNote(m_noteId, m_projectId);
    } catch (const APIError &error) {
        refused = error;
    }
    if (refused) {
        // The phase is set before the callback, so `onRefused` already sees the final state.
        setPhase(Phase::refused(refusal(*refused)));
        call(onRefused);
        co_return;
    }
    // Stored before polling, so the detail line is ready when the phase becomes filed.
    setSharedWith(moved->sharedWith);
    if (moved->runId) {
        // The move itself has succeeded here, though the phase stays `filing` until the run ends.
        call(onMoved);
        co_await wait(*moved->runId, true, token);
    } else {
        setPhase(Phase::stayed());
        call(onStayed);
    }
}

QCoro::Task<> NoteFiling::retry(CancelToken token)
{
    const auto self = shared_from_this();
    setPhase(Phase::filing());
    std::optional<QString> runId;
    std::optional<APIError> refused;
    try {
        runId = co_await m_api->refreshProjectRun(m_projectId);
    } catch (const APIError &error) {
        refused = error;
    }
    if (refused) {
        // Failed, not refused: the toast offers retry only for a failed phase, so the refresh can
        // be asked for again.
        setPhase(Phase::failed(refusal(*refused)));
        co_return;
    }
    // False because this run is a refresh of the project, not the one the move started.
    co_await wait(*runId, false, token);
}

QCoro::Task<> NoteFiling::undo(CancelToken)
{
    const auto self = shared_from_this();
    const bool allowed = (m_phase.kind == Phase::Kind::filed && m_phase.undoable) ||
                         m_phase.kind == Phase::Kind::undoFailed;
    if (!allowed) {
        co_return;
    }
    // Copied before the await because the phase may be replaced meanwhile. `undoFailed` carries
    // the id on, which is what lets a later undo find the run.
    const QString runId = m_phase.runId;
    std::optional<ScribeUndo> answer;
    try {
        answer = co_await m_api->undoScribe(runId);
    } catch (const APIError &) {
        // The error is dropped; the undo may be tried again.
    }
    if (!answer) {
        setPhase(Phase::undoFailed(runId));
        co_return;
    }
    setPhase(Phase::undone(answer->kept));
    call(onUndone);
}

QCoro::Task<> NoteFiling::wait(QString runId, bool undoable, CancelToken token)
{
    // The deadline is checked only before each sleep, so the last read may come after it. With a 2
    // s interval, a 5 s timeout and instant reads, the run is read at 2, 4 and 6 s, then counted
    // as failed.
    const Millis deadline = m_clock.now() + m_timeout;
    while (m_clock.now() < deadline) {
        const bool slept = co_await m_clock.sleep(m_pollInterval, token);
        // Leaves the phase as it was, so a cancelled filing can remain in `filing`.
        if (!slept || token.isCancelled()) {
            co_return;
        }
        std::optional<ScribeRun> run;
        try {
            run = co_await m_api->scribeRun(runId);
        } catch (const APIError &) {
            // Unreadable for now: the next read may do better.
        }
        // Checked again because the token may be cancelled during the read; the answer is then
        // dropped, even if the run has finished.
        if (token.isCancelled()) {
            co_return;
        }
        if (!run) {
            continue;
        }
        switch (run->status) {
        case ScribeRun::Status::queued:
        case ScribeRun::Status::running:
            break;
        case ScribeRun::Status::done:
            setPhase(Phase::filed(runId, undoable));
            co_return;
        case ScribeRun::Status::failed:
            setPhase(Phase::failed());
            co_return;
        }
    }
    // Running out of time looks the same as a failed run without a message, so the toast offers a
    // retry.
    setPhase(Phase::failed());
}

QString NoteFiling::titleOf(const Phase &phase, const QString &projectName)
{
    switch (phase.kind) {
    case Phase::Kind::filing:
        //: Drop toast: filing a sticky into a project
        return tr("Arquivando em %1…").arg(projectName);
    case Phase::Kind::filed:
        //: Drop toast: the sticky is in the project
        return tr("Arquivado em %1").arg(projectName);
    case Phase::Kind::failed:
        return tr("Não deu para organizar.");
    case Phase::Kind::refused:
        //: Drop toast: the server refused the move
        return tr("Não deu para arquivar em %1.").arg(projectName);
    case Phase::Kind::undone:
        // Zero and one have sentences of their own; `kept` = 3 gives "Desfeito. 3 ficaram porque
        // alguém editou depois."
        if (phase.kept == 0) {
            return tr("Desfeito.");
        }
        if (phase.kept == 1) {
            return tr("Desfeito. 1 ficou porque alguém editou depois.");
        }
        //: Drop toast: undone, some blocks kept
        return tr("Desfeito. %1 ficaram porque alguém editou depois.").arg(phase.kept);
    case Phase::Kind::undoFailed:
        return tr("Não deu para desfazer.");
    case Phase::Kind::stayed:
        return {};
    }
    return {};
}

std::optional<QString> NoteFiling::detailOf(const Phase &phase, const QStringList &sharedWith)
{
    switch (phase.kind) {
    case Phase::Kind::refused:
    case Phase::Kind::failed:
        // A failed run has no message, so only a failed refresh shows a line here.
        return phase.message;
    case Phase::Kind::filed:
        return sharedLineOf(sharedWith);
    default:
        return std::nullopt;
    }
}

std::optional<QString> NoteFiling::sharedLineOf(const QStringList &sharedWith)
{
    const qsizetype count = sharedWith.size();
    if (count == 0) {
        return std::nullopt;
    }
    if (count == 1) {
        return tr("Agora mais 1 pessoa vê este sticky.");
    }
    //: After moving a sticky into a shared project
    return tr("Agora mais %1 pessoas veem este sticky.").arg(count);
}

void NoteFiling::setPhase(Phase phase)
{
    // Equal phases are silent: `start` on a new filing sets the `filing` phase it already has, so
    // no signal goes out and the view's phase count stays put.
    if (phase == m_phase) {
        return;
    }
    m_phase = std::move(phase);
    emit phaseChanged();
}

void NoteFiling::setSharedWith(QStringList people)
{
    if (people == m_sharedWith) {
        return;
    }
    m_sharedWith = std::move(people);
    emit sharedWithChanged();
}

QString NoteFiling::refusal(const APIError &error)
{
    // The daily limit gets a fixed sentence; other errors supply their own text.
    if (error.isServer(kDailyLimitStatus)) {
        return tr("Limite diário do escrivão atingido. Volta amanhã.");
    }
    return error.userMessage();
}

void NoteFiling::call(const std::function<void()> &callback)
{
    // A copy: the callback may replace itself.
    if (const auto run = callback) {
        run();
    }
}

} // namespace vx
