/*
 * Drives one spoken conversation from start to filing: the microphone and, when switched on, the
 * computer's sound feed segments into one merged transcript, and a quiet spell sends the words not
 * yet sent as an automatic turn. Turn events come back as cards and answer text, while stop()
 * gathers the last words and files the conversation, which ends in a receipt. The work runs in
 * coroutines that may resume after the state has moved on, so they copy m_alive and compare
 * counters (attempt, conversation, turn serial, filing generation) before they touch members. A
 * failed filing stays in the receipt as an unsaved end, and start() refuses a new conversation
 * until it is saved or discarded.
 */
#include "copilot/copilot_controller.h"

#include "copilot/copilot_soniox_terms.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/api_error.h"
#include "speech/voice_error.h"

#include <QJsonArray>

#include <algorithm>

namespace vx {

namespace {

// Rethrows the captured exception to pick the text by its type. The pointer must not be null,
// since std::rethrow_exception has undefined behaviour then.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.describe();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QJsonArray segmentArray(const QList<Segment> &segments)
{
    QJsonArray array;
    for (const Segment &segment : segments) {
        array.append(segment.toJson());
    }
    return array;
}

// Spaces and tabs only: a line break alone still counts as something said.
bool blank(const QString &text)
{
    // An empty text is blank too, because all_of over no characters is true.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// Whether the end may be asked again after this failure.
enum class EndFailure { retry, alreadyEnded, fatal };

// Decides what end() does after a failure. Offline and unreadable answers are retried, a refused
// authorization is not, and a server error is judged by its status below.
EndFailure classify(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::Unauthorized:
        return EndFailure::fatal;
    case APIError::Kind::Offline:
    case APIError::Kind::InvalidResponse:
        return EndFailure::retry;
    case APIError::Kind::Server:
        break;
    }
    const int status = error.status();
    // A 409 with the code "ending" means an end is still under way, so asking again makes sense.
    // Other 409s are taken to mean the conversation has already ended, which end() reports as an
    // answer and not as an error.
    if (status == 409) {
        return error.code() == QLatin1String("ending") ? EndFailure::retry : EndFailure::alreadyEnded;
    }
    // Server faults, request timeouts and rate limits may pass with time. What is left, such as a
    // 400 or 404, would fail the same way again and is fatal.
    if (status >= 500 || status == 408 || status == 429) {
        return EndFailure::retry;
    }
    return EndFailure::fatal;
}

} // namespace

CopilotController::Timing CopilotController::standardTiming()
{
    // The three delays give end() three retries, so at most four requests with 7 seconds of
    // waiting between them.
    return {1500ms, {1000ms, 2000ms, 4000ms}, 8000ms};
}

CopilotController::CopilotController(Collaborators parts, Timing timing, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_timing(std::move(timing))
{
    // start() writes through this slot without a test, so a missing one is replaced here.
    if (!m_parts.terms) {
        m_parts.terms = std::make_shared<CopilotTermsSlot>();
    }
    // The engine is shared and may outlive the controller, hence the captured flag. A failure
    // leaves the phase and the segments alone, so the conversation can still be stopped and filed.
    m_parts.mic->setOnFailure([this, alive = m_alive](const VoiceError &) {
        if (*alive) {
            setNotice(tr("O microfone parou. A conversa até aqui fica."));
        }
    });
}

// The flag goes down before anything is cancelled or woken, because that may resume coroutines
// that hold a copy of it and must leave without touching members. Waking m_settled lets those
// parked in settle() finish.
CopilotController::~CopilotController()
{
    *m_alive = false;
    m_parts.mic->setOnFailure({});
    if (m_pauseTask) {
        m_pauseTask->cancel();
    }
    cancelReadyTimer();
    m_settled.wakeAll();
}

// --- Observable fields ------------------------------------------------------------------

void CopilotController::setPhase(Phase phase)
{
    // The signal goes out only on a real change and after the field holds the new value, so a slot
    // that reads the field back sees the new one. The setters below follow the same rule.
    if (m_phase != phase) {
        m_phase = phase;
        emit phaseChanged();
    }
}

void CopilotController::setSession(std::optional<CopilotSession> session)
{
    if (m_session != session) {
        m_session = std::move(session);
        emit sessionChanged();
    }
}

void CopilotController::setCards(QList<CopilotCard> cards)
{
    if (m_cards != cards) {
        m_cards = std::move(cards);
        emit cardsChanged();
    }
}

void CopilotController::setAnswer(const QString &answer)
{
    if (m_answer != answer) {
        m_answer = answer;
        emit answerChanged();
    }
}

void CopilotController::setThinking(bool thinking)
{
    if (m_isThinking != thinking) {
        m_isThinking = thinking;
        emit isThinkingChanged();
    }
}

void CopilotController::setNotice(std::optional<QString> notice)
{
    if (m_notice != notice) {
        m_notice = std::move(notice);
        emit noticeChanged();
    }
}

void CopilotController::setReceipt(std::optional<Receipt> receipt)
{
    if (m_receipt != receipt) {
        m_receipt = std::move(receipt);
        emit receiptChanged();
        // wrap() is derived from the receipt and the writing flag, so both setters check whether
        // it moved.
        emitWrapIfChanged();
    }
}

void CopilotController::setWriting(bool writing)
{
    if (m_isWriting != writing) {
        m_isWriting = writing;
        emit isWritingChanged();
        emitWrapIfChanged();
    }
}

void CopilotController::setFiling(bool filing)
{
    if (m_isFiling != filing) {
        m_isFiling = filing;
        emit isFilingChanged();
    }
}

void CopilotController::setSeeScreen(bool on)
{
    if (m_seeScreen != on) {
        m_seeScreen = on;
        emit seeScreenChanged();
    }
}

void CopilotController::setHearsMacFlag(bool on)
{
    if (m_hearsMac != on) {
        m_hearsMac = on;
        emit hearsMacChanged();
    }
}

void CopilotController::setPaused(bool paused)
{
    if (m_isPaused != paused) {
        m_isPaused = paused;
        emit isPausedChanged();
    }
}

void CopilotController::setCollapsed(bool collapsed)
{
    if (m_collapsed != collapsed) {
        m_collapsed = collapsed;
        emit collapsedChanged();
    }
}

void CopilotController::setSegments(QList<Segment> segments)
{
    if (m_segments != segments) {
        m_segments = std::move(segments);
        emit segmentsChanged();
    }
}

// Compares the derived value with the one last announced. A change of receipt that leaves wrap()
// as it was, such as an unsaved one appearing where there was none, sends no wrapChanged.
void CopilotController::emitWrapIfChanged()
{
    const Wrap now = wrap();
    if (now != m_lastWrap) {
        m_lastWrap = now;
        emit wrapChanged();
    }
}

CopilotController::Wrap CopilotController::wrap() const
{
    // Writing wins over a receipt. An unsaved receipt counts as none, so it gets neither the ready
    // state nor its hover handling.
    if (m_isWriting) {
        return Wrap::writing;
    }
    if (m_receipt && !m_receipt->unsaved()) {
        return Wrap::ready;
    }
    return Wrap::none;
}

void CopilotController::setPanelVisible(bool visible)
{
    const bool was = m_panelVisible;
    m_panelVisible = visible;
    // Hiding clears the pointer flag; left set, it would keep armReadyTimer() from starting the
    // countdown the next time the panel shows.
    if (!visible) {
        m_pointerInside = false;
    }
    // A receipt that arrived while the panel was hidden gets its chime and closing countdown now.
    // Clearing the flag first makes that happen once per receipt.
    if (!was && visible && m_readyPending) {
        m_readyPending = false;
        m_parts.app->chime();
        armReadyTimer();
    }
    if (was != visible) {
        emit panelVisibleChanged();
    }
}

// --- Starting, stopping, cancelling -----------------------------------------------------------

QCoro::Task<> CopilotController::start(std::optional<QString> projectId)
{
    // A start while a conversation is on is ignored silently; the refusals below leave a notice.
    // They all come before reset(), so a refused start does not wipe the previous conversation or
    // its unsaved receipt.
    if (m_phase != Phase::off) {
        co_return;
    }
    if (m_isFiling) {
        setNotice(tr("Salvando a conversa anterior…"));
        co_return;
    }
    if (m_receipt && m_receipt->unsaved()) {
        setNotice(tr("Salve ou descarte a conversa anterior antes de começar outra."));
        co_return;
    }
    if (m_parts.app->micBusy()) {
        setNotice(tr("O microfone está no ditado. Termine o ditado para ligar a conversa."));
        co_return;
    }
    // Set before the first await, so that a second start() meanwhile stops at the phase test
    // above.
    setPhase(Phase::starting);
    reset();
    // stop() and cancel() raise the same counter, which is how this start learns after an await
    // that it has been overtaken.
    const quint64 attempt = ++m_attempt;
    const auto alive = m_alive;

    std::optional<CopilotSession> session;
    std::exception_ptr failure;
    try {
        session = co_await m_parts.server->startCopilot(projectId);
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the error is kept and handled after
        // it. That also lets the alive and superseded tests come first.
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    if (superseded(attempt)) {
        // Cancelled or stopped while the service was asked: nothing may come
        // back to life, and the conversation just made is ended.
        m_parts.mic->cancel();
        if (session) {
            abandonService(*session);
        }
        co_return;
    }
    if (failure) {
        co_await failStart(failure);
        co_return;
    }
    setSession(session);
    // Filled before the microphone starts. A conversation without a project empties the slot, so
    // the previous one's terms do not linger.
    m_parts.terms->terms = session->projectId ? m_parts.app->projectTerms(*session->projectId) : QStringList();
    // The origin of all segment times. The first microphone run begins at the same moment, so
    // shifted() moves its segments by 0.
    m_startedAt = m_parts.clock->now();
    m_micStartedAt = m_startedAt;

    // Named before the await: GCC 12 destroys a converted lambda inside a
    // co_await expression twice.
    DictationEngine::UpdateHandler heard = [this, alive](const LiveTranscript &transcript) {
        if (*alive) {
            micHeard(transcript);
        }
    };
    try {
        co_await m_parts.mic->start(true, std::move(heard));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    if (superseded(attempt)) {
        m_parts.mic->cancel();
        // A stop that took the conversation over files it; otherwise it ends
        // here, empty.
        if (m_stoppedSession != session->sessionId) {
            abandonService(*session);
        }
        co_return;
    }
    if (failure) {
        co_await failStart(failure);
        co_return;
    }
    // Live only once the microphone has started. Turns are not sent before this, since paused(),
    // act() and ask() all require this phase.
    setPhase(Phase::live);
}

// Common end of a failed start: logs, stops the microphone, goes back to off and shows a notice.
// It then rethrows, so whoever awaits start() gets the failure as well.
QCoro::Task<> CopilotController::failStart(std::exception_ptr error)
{
    qCCritical(lcCopilot).noquote() << QStringLiteral("Copilot start failed: %1").arg(describe(error));
    m_parts.mic->cancel();
    setPhase(Phase::off);
    setNotice(message(error));
    std::rethrow_exception(error);
    // Not reached, but this keyword is what makes the function a coroutine. Without it the rethrow
    // would leave at the call itself and not through the returned task.
    co_return;
}

// Ends a conversation nobody will file, with no segments and no cards. The task holds the server
// and the id but not this object, so it can finish after the controller is gone; a failure is only
// logged.
void CopilotController::abandonService(const CopilotSession &session)
{
    const std::shared_ptr<CopilotServer> server = m_parts.server;
    const QString id = session.sessionId;
    spawn(lcCopilot(), "abandon copilot session", [server, id]() -> QCoro::Task<> {
        const QJsonArray noSegments;
        const QList<CopilotCard> noCards;
        try {
            co_await server->endCopilot(id, noSegments, noCards);
        } catch (const Error &error) {
            qCWarning(lcCopilot).noquote() << "Copilot abandoned session end failed:" << error.describe();
        }
    });
}

QCoro::Task<> CopilotController::stop()
{
    // With no session yet, or in any other phase, a stop is a cancel. That includes ending: a
    // second stop() during filing drops the filing, which shortcut() avoids by ignoring the key
    // while writing.
    if (!((m_phase == Phase::live || m_phase == Phase::starting) && m_session)) {
        cancel();
        co_return;
    }
    const CopilotSession session = *m_session;
    // cancel() and reset() raise this number. If it differs after an await, the words just
    // collected belong to a conversation that is gone.
    const quint64 conversation = m_conversation;
    const auto alive = m_alive;
    ++m_attempt;
    // Tells a start() still waiting for the microphone that this conversation is being filed here,
    // so that it does not end it empty.
    m_stoppedSession = session.sessionId;
    setPhase(Phase::ending);
    setWriting(true);
    cancelCountdown();
    // Must come before fresh() below: it takes back the marks of the unfinished turn, so that
    // turn's words count as unsent and go along with the end.
    dropTurn();
    setThinking(false);

    // Words a pause or the sound switch is still collecting come first.
    co_await settle();
    if (!*alive || conversation != m_conversation) {
        co_return;
    }
    // pause() has already taken the microphone's last words, so only a running microphone is asked
    // to finish.
    if (m_isPaused) {
        setPaused(false);
    } else {
        const std::optional<LiveTranscript> words = co_await lastWords(m_parts.mic);
        if (!*alive || conversation != m_conversation) {
            co_return;
        }
        if (words) {
            micHeard(*words);
        }
        setPaused(false);
    }
    // Holds its own reference, because the failure handler or a cancel may clear m_system during
    // the await. The comparison below then drops the late words.
    if (const std::shared_ptr<DictationEngine> engine = m_system) {
        const std::optional<LiveTranscript> words = co_await lastWords(engine);
        if (!*alive || conversation != m_conversation) {
            co_return;
        }
        if (words && m_system == engine) {
            systemHeard(*words);
        }
    }
    closeSystem();
    // An empty transcript tells listeners that live text for this note is over.
    emit liveTranscript(session.noteId, std::nullopt);
    // Built after the last words are merged. The segments are only those still unsent, while the
    // text covers the whole conversation and is what copyTranscript() offers if filing fails.
    UnsavedEnd unsaved{session, fresh(), m_cards, transcriptText(m_segments)};
    co_await file(std::move(unsaved));
}

// Drops the conversation without filing it. Session, cards, answer and segments stay as they are
// until the next start() resets them.
void CopilotController::cancel()
{
    // First, so that whatever the engines' cancels resume finds itself stale.
    ++m_filingGeneration;
    ++m_attempt;
    ++m_conversation;
    cancelCountdown();
    dropTurn();
    m_parts.mic->cancel();
    if (m_system) {
        m_system->cancel();
    }
    closeSystem();
    if (m_session) {
        emit liveTranscript(m_session->noteId, std::nullopt);
    }
    m_filing.reset();
    setPhase(Phase::off);
    setWriting(false);
    setPaused(false);
    setThinking(false);
}

// Clears what the last conversation left behind; start() is its one caller and has ruled out an
// unsaved receipt. The see-screen choice is kept from one conversation to the next.
void CopilotController::reset()
{
    ++m_conversation;
    setSession(std::nullopt);
    setCards({});
    setAnswer(QString());
    setNotice(std::nullopt);
    setReceipt(std::nullopt);
    if (m_readyTimer) {
        m_readyTimer->cancel();
    }
    m_readyPending = false;
    setWriting(false);
    setSegments({});
    m_micSegments.clear();
    m_micEarlier.clear();
    m_micStartedAt.reset();
    setPaused(false);
    m_macBeforePause = false;
    m_systemSegments.clear();
    m_systemEarlier.clear();
    m_micVoice.reset();
    m_sent.clear();
    m_autoFailures = 0;
    setCollapsed(false);
}

// Moves the current sound run to the earlier ones, because the next run's updates replace
// m_systemSegments whole. It just lets go of the engine; finishing or cancelling it is up to the
// caller.
void CopilotController::closeSystem()
{
    // From here on, late callbacks of that engine fail their comparison with m_system and are
    // ignored.
    m_system.reset();
    setHearsMacFlag(false);
    m_systemEarlier.append(m_systemSegments);
    m_systemSegments.clear();
}

CopilotController::Shortcut CopilotController::shortcut(bool panelVisible) const
{
    // Tested before the phase, because both hold while a conversation ends, and a stop then would
    // cancel the filing.
    if (m_isWriting) {
        return Shortcut::ignore;
    }
    if (m_phase != Phase::off) {
        return Shortcut::stop;
    }
    return panelVisible ? Shortcut::close : Shortcut::start;
}

// --- Listening -------------------------------------------------------------------------------

QCoro::Task<> CopilotController::settle()
{
    const auto alive = m_alive;
    // A loop, because another collection may have begun by the time this one wakes. The flag is
    // read first, since the counter is gone if the controller is.
    while (*alive && m_settling > 0) {
        co_await m_settled.wait();
    }
}

QCoro::Task<> CopilotController::pause()
{
    if (m_phase != Phase::live || m_isPaused || m_settling > 0) {
        co_return;
    }
    const auto alive = m_alive;
    const quint64 conversation = m_conversation;
    // Set before the await, so that a second pause() or a switch of the sound returns at its first
    // test.
    setPaused(true);
    // Remembered now, because closeSystem() below clears the flag that resume() needs to bring the
    // sound back.
    m_macBeforePause = m_hearsMac;
    // While this is above zero, stop() and resume() wait in settle() for the words being collected
    // here.
    ++m_settling;

    const std::optional<LiveTranscript> words = co_await lastWords(m_parts.mic);
    if (!*alive) {
        co_return;
    }
    if (conversation == m_conversation) {
        if (words) {
            micHeard(*words);
        }
        // The next microphone run reports its own list, and micHeard() replaces m_micSegments with
        // it, so this run's segments are put aside first.
        m_micEarlier.append(m_micSegments);
        m_micSegments.clear();
        if (const std::shared_ptr<DictationEngine> engine = m_system) {
            const std::optional<LiveTranscript> macWords = co_await lastWords(engine);
            if (!*alive) {
                co_return;
            }
            if (conversation == m_conversation && macWords && m_system == engine) {
                systemHeard(*macWords);
            }
        }
        if (conversation == m_conversation) {
            closeSystem();
        }
    }
    // Lowered even when the conversation has changed meanwhile; otherwise settle() would wait on
    // and a later stop() would hang.
    --m_settling;
    m_settled.wakeAll();
}

QCoro::Task<> CopilotController::resume()
{
    // m_isPaused stays true until the microphone runs again, so m_resuming is what holds back a
    // second resume.
    if (m_phase != Phase::live || !m_isPaused || m_resuming) {
        co_return;
    }
    const auto alive = m_alive;
    m_resuming = true;
    co_await settle();
    if (!*alive) {
        co_return;
    }
    // A stop or cancel may have come while this waited for the pause to finish.
    if (m_phase != Phase::live || !m_isPaused) {
        m_resuming = false;
        co_return;
    }
    // The new run counts its times from its own start, and this moment is what shifted() uses to
    // place them.
    m_micStartedAt = m_parts.clock->now();
    // Speaker labels are learned per run, so the first voice heard after the pause becomes "eu"
    // again.
    m_micVoice.reset();
    std::exception_ptr failure;
    DictationEngine::UpdateHandler heard = [this, alive](const LiveTranscript &transcript) {
        if (*alive) {
            micHeard(transcript);
        }
    };
    try {
        co_await m_parts.mic->start(true, std::move(heard));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    m_resuming = false;
    if (failure) {
        qCCritical(lcCopilot).noquote() << QStringLiteral("Copilot resume failed: %1").arg(describe(failure));
        // The conversation stays live and paused, so resuming can be tried again.
        setNotice(message(failure));
        co_return;
    }
    // Ended while the microphone was starting: the fresh run has no conversation to feed and is
    // cancelled.
    if (m_phase != Phase::live) {
        m_parts.mic->cancel();
        co_return;
    }
    // Must come before the sound is switched back on, since setHearsMac() refuses while paused.
    setPaused(false);
    if (m_macBeforePause) {
        co_await setHearsMac(true);
    }
}

QCoro::Task<> CopilotController::setHearsMac(bool on)
{
    if (m_phase != Phase::live || m_isPaused || m_settling > 0 || on == m_hearsMac || !m_parts.systemAudio) {
        co_return;
    }
    const auto alive = m_alive;
    if (on) {
        const std::shared_ptr<DictationEngine> engine = m_parts.systemAudio->make();
        // The engine stores the handlers made below. A strong pointer inside them would be a cycle
        // that keeps the engine alive for good.
        const std::weak_ptr<DictationEngine> weakEngine = engine;
        engine->setOnFailure([this, alive, weakEngine](const VoiceError &) {
            const auto failed = weakEngine.lock();
            // An engine that has since been closed or replaced must not shut down its successor.
            if (!*alive || !failed || m_system != failed) {
                return;
            }
            setNotice(tr("O som do computador parou. Confira se o servidor de som ainda está rodando."));
            failed->cancel();
            closeSystem();
        });
        // Engine, start time and flag are set before the start is awaited, so that words reported
        // during it pass the comparison and get the right offset.
        m_system = engine;
        m_systemStartedAt = m_parts.clock->now();
        setHearsMacFlag(true);
        std::exception_ptr failure;
        DictationEngine::UpdateHandler heard = [this, alive, weakEngine](const LiveTranscript &transcript) {
            const auto reporting = weakEngine.lock();
            if (*alive && reporting && m_system == reporting) {
                systemHeard(transcript);
            }
        };
        try {
            co_await engine->start(false, std::move(heard));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!*alive) {
            co_return;
        }
        if (failure) {
            // The engine may have been closed during the await; if so, its segments are already
            // put aside.
            if (m_system == engine) {
                closeSystem();
            }
            setNotice(tr("Não deu para ouvir o som do computador. Confira se há um servidor de som "
                         "(PulseAudio ou PipeWire) rodando."));
        }
        co_return;
    }
    const std::shared_ptr<DictationEngine> engine = m_system;
    if (!engine) {
        closeSystem();
        co_return;
    }
    // Makes a stop() wait until the last words of the computer's sound are in.
    ++m_settling;
    const std::optional<LiveTranscript> words = co_await lastWords(engine);
    if (!*alive) {
        co_return;
    }
    // During the wait the failure handler or a cancel may have closed this engine; closing again
    // could hit a newer one.
    if (m_system == engine) {
        if (words) {
            systemHeard(*words);
        }
        closeSystem();
    }
    --m_settling;
    m_settled.wakeAll();
}

// --- The transcript ---------------------------------------------------------------------

QList<Segment> CopilotController::shifted(const QList<Segment> &segments, const std::optional<Millis> &runStart) const
{
    // Moves times counted from a run's start onto the conversation's clock. With the conversation
    // begun at 10000 ms and the run at 95000 ms, the offset is 85000, so a segment at 2000 to 3500
    // becomes 87000 to 88500. Without a run start the times stay as they are.
    qint64 offset = 0;
    if (runStart) {
        const Millis origin = m_startedAt.value_or(m_parts.clock->now());
        offset = (*runStart - origin).count();
    }
    QList<Segment> out;
    out.reserve(segments.size());
    for (Segment segment : segments) {
        segment.startMs += offset;
        segment.endMs += offset;
        out.append(std::move(segment));
    }
    return out;
}

// Takes the run's whole list, not an addition, and replaces the previous one. The first speaker of
// the run is taken to be the user: with voices "1" and "2" in that order, "1" becomes "eu" and "2"
// keeps its label.
void CopilotController::micHeard(const LiveTranscript &transcript)
{
    QList<Segment> labelled;
    labelled.reserve(transcript.segments.size());
    for (Segment segment : transcript.segments) {
        if (!m_micVoice) {
            m_micVoice = segment.speaker;
        }
        if (segment.speaker == *m_micVoice || segment.speaker == QLatin1String("eu")) {
            segment.speaker = QStringLiteral("eu");
        }
        labelled.append(std::move(segment));
    }
    m_micSegments = shifted(labelled, m_micStartedAt);
    merge();
}

// Voices in the computer's sound are not told apart: they all become "eles". Like micHeard(), this
// replaces the run's segments whole.
void CopilotController::systemHeard(const LiveTranscript &transcript)
{
    QList<Segment> labelled = transcript.segments;
    for (Segment &segment : labelled) {
        segment.speaker = QStringLiteral("eles");
    }
    m_systemSegments = shifted(labelled, m_systemStartedAt);
    merge();
}

// Rebuilds the transcript from the earlier and current runs of both sources, in order of start and
// then end time. The sort is stable, so on a full tie the microphone's segment comes first.
void CopilotController::merge()
{
    QList<Segment> all;
    all.reserve(m_micEarlier.size() + m_micSegments.size() + m_systemEarlier.size() + m_systemSegments.size());
    all.append(m_micEarlier);
    all.append(m_micSegments);
    all.append(m_systemEarlier);
    all.append(m_systemSegments);
    std::stable_sort(all.begin(), all.end(), [](const Segment &a, const Segment &b) {
        return a.startMs != b.startMs ? a.startMs < b.startMs : a.endMs < b.endMs;
    });
    // An update that changes nothing must not restart the countdown, or repeated reports would put
    // off the automatic turn.
    if (all == m_segments) {
        return;
    }
    setSegments(std::move(all));
    if (m_session) {
        emit liveTranscript(m_session->noteId, m_segments);
    }
    // Last words that arrive while ending must not start a countdown, since stop() files them
    // itself.
    if (m_phase == Phase::starting || m_phase == Phase::live) {
        restartCountdown();
    }
}

// Names a segment by speaker and start, as in "eu@2000". The text is left out because it may still
// grow; m_sent keeps it as the value.
QString CopilotController::segmentKey(const Segment &segment)
{
    return segment.speaker + u'@' + QString::number(segment.startMs);
}

// The segments the service does not have in their present wording. If "eu@2000" was sent as "bom"
// and now reads "bom dia", the whole segment is due again.
QList<Segment> CopilotController::fresh() const
{
    QList<Segment> out;
    for (const Segment &segment : m_segments) {
        if (blank(segment.text)) {
            continue;
        }
        const auto recorded = m_sent.constFind(segmentKey(segment));
        if (recorded == m_sent.constEnd() || *recorded != segment.text) {
            out.append(segment);
        }
    }
    return out;
}

// One line per segment, blank ones included. A start of 125000 ms gives "[02:05]"; minutes do not
// roll over into hours, so 3725000 ms gives "[62:05]".
QString CopilotController::transcriptText(const QList<Segment> &segments)
{
    QStringList lines;
    lines.reserve(segments.size());
    for (const Segment &segment : segments) {
        const qint64 minutes = segment.startMs / 60000;
        const qint64 seconds = (segment.startMs / 1000) % 60;
        QString label;
        if (segment.speaker == QLatin1String("eu")) {
            label = tr("Eu");
        } else if (segment.speaker == QLatin1String("eles")) {
            label = tr("Eles");
        } else {
            label = tr("Falante %1").arg(segment.speaker);
        }
        // Label and text are filled in by one arg() call, so a "%1" inside the spoken words is not
        // mistaken for a placeholder.
        lines.append(QStringLiteral("[%1:%2] %3: %4")
                         .arg(minutes, 2, 10, QLatin1Char('0'))
                         .arg(seconds, 2, 10, QLatin1Char('0'))
                         .arg(label, segment.text.trimmed()));
    }
    return lines.join(u'\n');
}

// The segments that overlap a window around the card's time, both edges included, so one that
// merely reaches into the window is returned whole. A card without a time gives an empty list.
QList<Segment> CopilotController::excerpt(const CopilotCard &card) const
{
    if (!card.atMs || m_segments.isEmpty()) {
        return {};
    }
    const qint64 from = *card.atMs - kExcerptBeforeMs;
    const qint64 to = *card.atMs + kExcerptAfterMs;
    QList<Segment> out;
    for (const Segment &segment : m_segments) {
        if (segment.endMs >= from && segment.startMs <= to) {
            out.append(segment);
        }
    }
    return out;
}

void CopilotController::copyTranscript()
{
    // Works just for an unsaved receipt, from the text stored when the conversation stopped, not
    // from the current segments.
    if (m_receipt && m_receipt->unsavedEnd) {
        m_parts.app->copyText(m_receipt->unsavedEnd->transcript);
    }
}

// --- Turns -------------------------------------------------------------------------------

QString CopilotController::notAnswering()
{
    // Kept in one place because handle() compares the shown notice with this text to decide
    // whether a successful turn may clear it.
    return tr("O copiloto não está respondendo. Tentando de novo…");
}

void CopilotController::cancelCountdown()
{
    if (m_pauseTask) {
        m_pauseTask->cancel();
        m_pauseTask.reset();
    }
}

// Called on each change of the transcript while starting or live. The old wait is cancelled and a
// full one begins, so paused() runs only after m_timing.pause without a change.
void CopilotController::restartCountdown()
{
    cancelCountdown();
    m_pauseTask.emplace();
    const CancelToken token = m_pauseTask->token();
    const std::shared_ptr<Clock> clock = m_parts.clock;
    const Millis wait = m_timing.pause;
    spawn(lcCopilot(), "copilot pause", [this, alive = m_alive, clock, wait, token]() -> QCoro::Task<> {
        const bool elapsed = co_await clock->sleep(wait, token);
        // The token is tested again because the sleep may have run out just before a cancel, with
        // this coroutine resuming after it.
        if (elapsed && *alive && !token.isCancelled()) {
            paused();
        }
    });
}

void CopilotController::paused()
{
    if (m_phase != Phase::live) {
        return;
    }
    // An automatic turn does not push out one the user asked for. The words stay unsent and go
    // with a later turn.
    if (m_turn && m_turn->action != CopilotAction::autoTurn) {
        return;
    }
    // The automatic turn this one replaces gives its words back first, so
    // that the newest one carries them all.
    dropTurn();
    QList<Segment> segments = fresh();
    if (segments.isEmpty()) {
        return;
    }
    send(std::move(segments), CopilotAction::autoTurn, std::nullopt, std::nullopt);
}

// Unmarks the turn's words so that fresh() returns them again. A segment recorded since with
// different text keeps its mark.
void CopilotController::rollBack(const Turn &turn)
{
    for (const Segment &segment : turn.segments) {
        const QString key = segmentKey(segment);
        const auto recorded = m_sent.constFind(key);
        if (recorded != m_sent.constEnd() && *recorded == segment.text) {
            m_sent.remove(key);
        }
    }
}

// Gives the current turn's words back and cancels the request. With m_turn empty, events still on
// their way are ignored by handle().
void CopilotController::dropTurn()
{
    if (m_turn) {
        rollBack(*m_turn);
        m_turn.reset();
    }
    m_parts.turns->cancel();
}

// Puts the turn together, replaces the one in flight and marks the segments as sent right away; an
// error or a later dropTurn() takes the marks back. It does nothing without a session.
void CopilotController::send(QList<Segment> segments, CopilotAction action, std::optional<QString> question,
                             std::optional<QString> screenshotKey)
{
    if (!m_session) {
        return;
    }
    CopilotTurn turn;
    turn.segments = segmentArray(segments);
    turn.action = action;
    turn.question = std::move(question);
    turn.screenshotKey = std::move(screenshotKey);
    // m_cards has the newest first, while the turn carries the newest few from oldest to newest.
    // With cards C, B, A and a limit of 2, it sends B and then C.
    const qsizetype shown = std::min<qsizetype>(kShownCards, m_cards.size());
    for (qsizetype i = shown - 1; i >= 0; --i) {
        turn.cards.append({rawValue(m_cards[i].type), m_cards[i].text});
    }
    // Must come before the marking below: rolling back the old turn afterwards would erase the
    // marks of words both turns share.
    dropTurn();
    for (const Segment &segment : segments) {
        m_sent.insert(segmentKey(segment), segment.text);
    }
    // A turn the user asked for starts with an empty answer; an automatic one adds to what is
    // there.
    if (action != CopilotAction::autoTurn) {
        setAnswer(QString());
    }
    const quint64 serial = ++m_turnSerial;
    // Set before the request goes out, so that an event delivered during the call already finds
    // its turn.
    m_turn = Turn{serial, action, std::move(segments)};
    setThinking(true);
    m_parts.turns->send(std::move(turn), m_session->sessionId, [this, alive = m_alive, serial](const CopilotEvent &event) {
        if (*alive) {
            handle(event, serial);
        }
    });
}

void CopilotController::handle(const CopilotEvent &event, quint64 serial)
{
    // Events of a replaced or finished turn carry an old serial and are dropped, so they cannot
    // mix into the current answer.
    if (!m_turn || m_turn->serial != serial) {
        return;
    }
    switch (event.kind) {
    case CopilotEvent::Kind::card: {
        if (!event.card) {
            return;
        }
        const QString id = event.card->id;
        // A card that comes twice is ignored, which also keeps a task mark set on the first one.
        if (std::any_of(m_cards.begin(), m_cards.end(), [&](const CopilotCard &card) { return card.id == id; })) {
            return;
        }
        QList<CopilotCard> cards = m_cards;
        cards.prepend(*event.card);
        setCards(std::move(cards));
        return;
    }
    case CopilotEvent::Kind::answer:
        // True just for a turn's first piece, and only if older text is left. "Sim. " followed by
        // a first piece "Outra" becomes "Sim.", an empty line and "Outra"; later pieces are
        // appended as they come.
        if (!std::exchange(m_turn->answered, true) && !m_answer.trimmed().isEmpty()) {
            // An automatic turn's answer follows the one before as a new
            // paragraph, not glued to its last word.
            setAnswer(m_answer.trimmed() + QStringLiteral("\n\n") + event.text);
            return;
        }
        setAnswer(m_answer + event.text);
        return;
    case CopilotEvent::Kind::done:
        m_turn.reset();
        setThinking(false);
        m_autoFailures = 0;
        // Clears its own notice and leaves others, such as the one about a stopped microphone.
        if (m_notice == notAnswering()) {
            setNotice(std::nullopt);
        }
        return;
    case CopilotEvent::Kind::error: {
        // Copied because m_turn is emptied before the action and the segments are used below.
        const Turn turn = *m_turn;
        m_turn.reset();
        setThinking(false);
        qCCritical(lcCopilot).noquote() << QStringLiteral("Copilot %1 turn failed: %2")
                                               .arg(rawValue(turn.action),
                                                    event.message.value_or(QStringLiteral("stream stopped")));
        // The words become unsent again and travel with the next turn; nothing is resent from
        // here.
        rollBack(turn);
        if (turn.action != CopilotAction::autoTurn) {
            setNotice(event.message.value_or(tr("O copiloto não respondeu. Tente de novo.")));
        } else if (++m_autoFailures >= kAutoFailuresNotice) {
            setNotice(notAnswering());
        }
        return;
    }
    }
}

void CopilotController::act(CopilotAction action)
{
    // Automatic turns come from paused(), and a question needs the text that ask() brings. The
    // other actions are sent even with no new words.
    if (m_phase != Phase::live || action == CopilotAction::autoTurn || action == CopilotAction::ask) {
        return;
    }
    // The turn this one replaces gives its words back, so that this one
    // carries them.
    dropTurn();
    send(fresh(), action, std::nullopt, std::nullopt);
}

QCoro::Task<> CopilotController::ask(QString question)
{
    const QString trimmed = question.trimmed();
    if (m_phase != Phase::live || trimmed.isEmpty()) {
        co_return;
    }
    // Taken before the screen is grabbed, so the question goes with what had been said when it was
    // asked.
    QList<Segment> segments = fresh();
    if (!m_seeScreen || !m_session) {
        send(std::move(segments), CopilotAction::ask, trimmed, std::nullopt);
        co_return;
    }
    const QString sessionId = m_session->sessionId;
    const auto alive = m_alive;
    const std::shared_ptr<CopilotServer> server = m_parts.server;
    std::optional<QString> key;
    std::exception_ptr failure;
    try {
        const QByteArray jpeg = co_await m_parts.screen->grab();
        const QString mime = QStringLiteral("image/jpeg");
        key = co_await server->putImage(jpeg, mime, false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    if (failure) {
        qCCritical(lcCopilot).noquote() << QStringLiteral("Screen grab failed: %1").arg(describe(failure));
        setNotice(tr("Não deu para ver a tela. A captura de tela precisa de uma sessão X11 com a tela liberada."));
        if (m_phase == Phase::live) {
            // Without a picture the question is still sent, provided the conversation is still
            // live.
            send(std::move(segments), CopilotAction::ask, trimmed, std::nullopt);
        }
        co_return;
    }
    // The grab and upload take time, and by now another conversation may be running. The picture
    // was uploaded for the first one, so the ids are compared.
    if (m_phase == Phase::live && m_session && m_session->sessionId == sessionId) {
        send(std::move(segments), CopilotAction::ask, trimmed, key);
        co_return;
    }
    // The question is dropped with its conversation, and the picture just uploaded is removed from
    // the service.
    co_await server->discardCopilotScreenshot(sessionId, *key);
}

void CopilotController::makeTask(const QString &cardId)
{
    QList<CopilotCard> cards = m_cards;
    for (CopilotCard &card : cards) {
        if (card.id == cardId) {
            // A second call undoes the first: the mark goes from true to unset, not to false. An
            // unknown id changes nothing and sends no signal.
            card.task = card.task == true ? std::nullopt : std::optional(true);
            setCards(std::move(cards));
            return;
        }
    }
}

// Picks the notice for a failed start or resume. Errors without a text of their own, including
// other kinds of VoiceError and APIError, fall through to the general one.
QString CopilotController::message(const std::exception_ptr &error)
{
    const QString offline = tr("Sem conexão com o servidor. Tente de novo em instantes.");
    try {
        std::rethrow_exception(error);
    } catch (const VoiceError &voice) {
        if (voice.kind() == VoiceError::Kind::microphoneDenied) {
            return tr("O Tolvar precisa do microfone. Confira se ele está ligado e liberado nas configurações de "
                      "som.");
        }
        if (voice.kind() == VoiceError::Kind::tokenUnavailable) {
            return offline;
        }
    } catch (const APIError &api) {
        if (api.kind() == APIError::Kind::Offline) {
            return offline;
        }
    } catch (...) {
    }
    return tr("Não deu para começar a conversa.");
}

// --- Ending and filing -----------------------------------------------------------------

QCoro::Task<std::optional<LiveTranscript>> CopilotController::lastWords(std::shared_ptr<DictationEngine> engine)
{
    // Two tasks race, the engine's finish() against a time limit, and whichever sets settled first
    // decides. The state is shared because the loser may still run after the waiter has returned.
    struct Race {
        bool settled = false;
        std::optional<LiveTranscript> words;
        WaitList done;
        CancelSource timeout;
    };
    auto race = std::make_shared<Race>();
    const std::shared_ptr<Clock> clock = m_parts.clock;
    const Millis limit = m_timing.finishLimit;
    spawn(lcCopilot(), "copilot last words", [engine, race]() -> QCoro::Task<> {
        LiveTranscript words = co_await engine->finish();
        if (!race->settled) {
            race->settled = true;
            race->words = std::move(words);
            // Wakes the limit task early; it then finds settled true and leaves the engine alone.
            race->timeout.cancel();
            race->done.wakeAll();
        }
    });
    spawn(lcCopilot(), "copilot last words limit", [engine, race, clock, limit]() -> QCoro::Task<> {
        const CancelToken token = race->timeout.token();
        co_await clock->sleep(limit, token);
        if (!race->settled) {
            race->settled = true;
            qCCritical(lcCopilot) << "Copilot: the engine did not finish in time; ending with what it heard";
            // The result stays empty in this case, and callers go on with the segments already
            // heard.
            engine->cancel();
            race->done.wakeAll();
        }
    });
    // The flag is tested before waiting, because a task that settles before the wait begins would
    // leave nobody to wake it.
    while (!race->settled) {
        co_await race->done.wait();
    }
    std::optional<LiveTranscript> words = race->words;
    co_return words;
}

QCoro::Task<CopilotController::EndAnswer> CopilotController::end(QString sessionId, QList<Segment> segments,
                                                                 QList<CopilotCard> cards)
{
    // Everything needed is copied before the first await, so the retries do not touch the
    // controller, which may be gone by then.
    const std::shared_ptr<CopilotServer> server = m_parts.server;
    const std::shared_ptr<Clock> clock = m_parts.clock;
    const QList<Millis> delays = m_timing.endRetryDelays;
    const QJsonArray body = segmentArray(segments);
    for (qsizetype retries = 0;; ++retries) {
        std::optional<APIError> failure;
        try {
            const std::optional<QString> runId = co_await server->endCopilot(sessionId, body, cards);
            co_return EndAnswer{EndAnswerKind::accepted, runId};
        } catch (const APIError &error) {
            // Kept for after the catch block, where co_await is allowed again. Errors other than
            // APIError are not retried and go straight to the caller.
            failure = error;
        }
        switch (classify(*failure)) {
        case EndFailure::alreadyEnded:
            co_return EndAnswer{EndAnswerKind::alreadyEnded, std::nullopt};
        case EndFailure::fatal:
            throw *failure;
        case EndFailure::retry:
            break;
        }
        // With the standard delays, failures 1 to 3 wait 1, 2 and 4 seconds, and the fourth is
        // thrown.
        if (retries >= delays.size()) {
            throw *failure;
        }
        qCCritical(lcCopilot).noquote() << QStringLiteral("Copilot end failed, trying again: %1")
                                               .arg(failure->describe());
        co_await clock->sleep(delays[retries]);
    }
}

// Whether a filing's outcome may still be shown. A new conversation changes the session, while
// cancel() and discardReceipt() raise the generation.
bool CopilotController::currentFiling(const UnsavedEnd &unsaved, quint64 generation) const
{
    return m_session && m_session->sessionId == unsaved.session.sessionId && m_filingGeneration == generation;
}

// Sends the end, then waits for the scribe if the service named a run, and leaves a receipt in
// either case. It serves both stop(), from the ending phase, and retryEnd(), from off.
QCoro::Task<> CopilotController::file(UnsavedEnd unsaved)
{
    const quint64 generation = m_filingGeneration;
    const auto alive = m_alive;
    setFiling(true);
    // Lets pendingEnd() hand out this conversation while the service has not confirmed it.
    m_filing = unsaved;
    const bool canShare = unsaved.session.projectId.has_value();
    const QString noteId = unsaved.session.noteId;

    std::optional<EndAnswer> answer;
    std::exception_ptr failure;
    try {
        answer = co_await end(unsaved.session.sessionId, unsaved.segments, unsaved.cards);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    // Done before the test for a stale filing, because start() refuses while this is set, whoever
    // the filing belonged to.
    setFiling(false);
    if (failure) {
        qCCritical(lcCopilot).noquote() << QStringLiteral("Copilot end failed: %1").arg(describe(failure));
        if (!currentFiling(unsaved, generation)) {
            co_return;
        }
        m_filing.reset();
        if (m_phase == Phase::ending) {
            setPhase(Phase::off);
        }
        setWriting(false);
        // Set directly and not through ready(), so there is no chime and no closing countdown. The
        // receipt carries the whole end, which is what retryEnd() sends again.
        setReceipt(Receipt{tr("Não deu para salvar a transcrição no sticky."), noteId, true, unsaved, canShare,
                           std::nullopt});
        co_return;
    }
    if (!currentFiling(unsaved, generation)) {
        co_return;
    }
    m_filing.reset();
    // Off already before the scribe is awaited, so a new conversation can begin meanwhile; the
    // later currentFiling() test then drops this one's receipt.
    if (m_phase == Phase::ending) {
        setPhase(Phase::off);
    }
    // An end accepted without a run, or one that had already happened, has no scribe to wait for
    // and gets the plain transcript receipt at the bottom.
    if (answer->kind == EndAnswerKind::accepted && answer->runId) {
        std::optional<ScribeRun> run;
        try {
            const QString runId = *answer->runId;
            const CancelToken noCancel;
            run = co_await m_parts.scribe->wait(runId, noCancel);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!*alive || !currentFiling(unsaved, generation)) {
            co_return;
        }
        if (failure) {
            qCCritical(lcCopilot).noquote() << QStringLiteral("Copilot scribe failed: %1").arg(describe(failure));
            // The service accepted the end, so the receipt holds no unsaved end and there is
            // nothing to retry.
            ready(Receipt{tr("O Tolvar não arquivou a conversa. A transcrição ficou no sticky."), noteId, true,
                          std::nullopt, canShare, std::nullopt});
            co_return;
        }
        ready(Receipt{run->summary.value_or(tr("Arquivei a conversa.")), noteId, false, std::nullopt, canShare,
                      std::nullopt});
        co_return;
    }
    ready(Receipt{tr("A transcrição ficou no sticky da conversa."), noteId, false, std::nullopt, canShare,
                  std::nullopt});
}

void CopilotController::ready(Receipt receipt)
{
    setWriting(false);
    setReceipt(std::move(receipt));
    if (m_panelVisible) {
        m_readyPending = false;
        m_parts.app->chime();
        armReadyTimer();
    } else {
        // Chime and countdown wait for setPanelVisible(), so the receipt does not close itself
        // unseen.
        m_readyPending = true;
    }
}

void CopilotController::cancelReadyTimer()
{
    if (m_readyTimer) {
        m_readyTimer->cancel();
        m_readyTimer.reset();
    }
}

void CopilotController::armReadyTimer()
{
    cancelReadyTimer();
    // No countdown runs under the pointer; hoverReady(false) starts a full one when it leaves.
    if (m_pointerInside) {
        return;
    }
    m_readyTimer.emplace();
    const CancelToken token = m_readyTimer->token();
    const std::shared_ptr<Clock> clock = m_parts.clock;
    spawn(lcCopilot(), "copilot ready", [this, alive = m_alive, clock, token]() -> QCoro::Task<> {
        const bool elapsed = co_await clock->sleep(kReadyClose, token);
        if (elapsed && *alive && !token.isCancelled()) {
            closeReceipt();
        }
    });
}

void CopilotController::closeReceipt()
{
    // An unsaved receipt stays, since it holds the words still to be filed. It goes through
    // discardReceipt() or a retry that succeeds.
    if (m_receipt && m_receipt->unsaved()) {
        return;
    }
    cancelReadyTimer();
    m_readyPending = false;
    setReceipt(std::nullopt);
    // With a conversation running, only the receipt goes and the panel stays.
    if (m_phase == Phase::off) {
        emit closeRequested();
    }
}

// Takes the receipt away like closeReceipt(), but does not ask for the panel to close.
void CopilotController::dismissReceipt()
{
    if (m_receipt && m_receipt->unsaved()) {
        return;
    }
    cancelReadyTimer();
    m_readyPending = false;
    setReceipt(std::nullopt);
}

void CopilotController::discardReceipt()
{
    // A retry may be in flight; the new generation makes its outcome stale, so it cannot bring the
    // receipt back.
    ++m_filingGeneration;
    m_filing.reset();
    cancelReadyTimer();
    setReceipt(std::nullopt);
    if (m_phase == Phase::off) {
        emit closeRequested();
    }
}

QCoro::Task<> CopilotController::retryEnd()
{
    if (m_phase != Phase::off || m_isFiling || !m_receipt || !m_receipt->unsavedEnd) {
        co_return;
    }
    // Copied, because the receipt may be discarded or replaced while the filing runs. Until then
    // it stays in place, so a second failure leaves the same end to retry.
    UnsavedEnd unsaved = *m_receipt->unsavedEnd;
    co_await file(std::move(unsaved));
}

void CopilotController::hoverReady(bool inside)
{
    // Recorded even without a ready receipt, because armReadyTimer() reads it when one arrives.
    m_pointerInside = inside;
    if (wrap() != Wrap::ready || m_readyPending) {
        return;
    }
    if (inside) {
        cancelReadyTimer();
    } else {
        armReadyTimer();
    }
}

// What would be lost by quitting now, looked up from the most settled source to the least: a
// failed end, one being sent, then the running conversation. After an accepted end it is empty,
// even while the scribe still works.
std::optional<CopilotController::UnsavedEnd> CopilotController::pendingEnd() const
{
    if (m_receipt && m_receipt->unsavedEnd) {
        return m_receipt->unsavedEnd;
    }
    if (m_filing) {
        return m_filing;
    }
    if (m_session && (m_phase == Phase::live || m_phase == Phase::ending)) {
        return UnsavedEnd{*m_session, fresh(), m_cards, transcriptText(m_segments)};
    }
    return std::nullopt;
}

QCoro::Task<bool> CopilotController::endForQuit(UnsavedEnd unsaved, Millis limit)
{
    struct Race {
        bool settled = false;
        bool ended = false;
        WaitList done;
        CancelSource timeout;
    };
    // The same race as in lastWords(): the end, retries included, against the limit. Past the
    // limit the answer is false, but the request is not called off.
    auto race = std::make_shared<Race>();
    const std::shared_ptr<Clock> clock = m_parts.clock;
    spawn(lcCopilot(), "copilot end before quitting", [this, race, unsaved]() -> QCoro::Task<> {
        bool ended = false;
        try {
            // Ended now or earlier: either way the service has the meeting.
            co_await end(unsaved.session.sessionId, unsaved.segments, unsaved.cards);
            ended = true;
        } catch (...) {
            qCCritical(lcCopilot).noquote()
                << QStringLiteral("Copilot end before quitting failed: %1").arg(describe(std::current_exception()));
        }
        if (!race->settled) {
            race->settled = true;
            race->ended = ended;
            race->timeout.cancel();
            race->done.wakeAll();
        }
    });
    spawn(lcCopilot(), "copilot end before quitting limit", [race, clock, limit]() -> QCoro::Task<> {
        const CancelToken token = race->timeout.token();
        co_await clock->sleep(limit, token);
        if (!race->settled) {
            race->settled = true;
            race->done.wakeAll();
        }
    });
    while (!race->settled) {
        co_await race->done.wait();
    }
    co_return race->ended;
}

void CopilotController::restoreUnsavedEnd(const UnsavedEnd &end)
{
    // Applies to an idle controller without a receipt, so a restored end cannot replace a newer
    // one.
    if (m_phase != Phase::off || m_receipt || m_isFiling) {
        return;
    }
    // retryEnd() needs the session back: currentFiling() compares its id, and without it the
    // outcome of the retry would be dropped.
    setSession(end.session);
    setReceipt(Receipt{tr("Não deu para salvar a transcrição no sticky."), end.session.noteId, true, end,
                       end.session.projectId.has_value(), std::nullopt});
}

// --- Requests from a view -------------------------------------------------------------

void CopilotController::requestPause()
{
    // Gives views a plain call for a coroutine. The flag is tested inside the task, before the
    // member function is entered.
    spawn(lcCopilot(), "copilot pause", [this, alive = m_alive]() -> QCoro::Task<> {
        if (*alive) {
            co_await pause();
        }
    });
}

void CopilotController::requestResume()
{
    spawn(lcCopilot(), "copilot resume", [this, alive = m_alive]() -> QCoro::Task<> {
        if (*alive) {
            co_await resume();
        }
    });
}

void CopilotController::requestHearsMac(bool on)
{
    spawn(lcCopilot(), "copilot computer sound", [this, alive = m_alive, on]() -> QCoro::Task<> {
        if (*alive) {
            co_await setHearsMac(on);
        }
    });
}

void CopilotController::requestAct(const QString &action)
{
    // An unknown name is ignored, and act() turns away the automatic and question actions.
    if (const auto parsed = copilotActionFromRaw(action)) {
        act(*parsed);
    }
}

void CopilotController::requestAsk(const QString &question)
{
    spawn(lcCopilot(), "copilot ask", [this, alive = m_alive, question]() -> QCoro::Task<> {
        if (*alive) {
            co_await ask(question);
        }
    });
}

void CopilotController::requestRetryEnd()
{
    spawn(lcCopilot(), "copilot retry end", [this, alive = m_alive]() -> QCoro::Task<> {
        if (*alive) {
            co_await retryEnd();
        }
    });
}

} // namespace vx
