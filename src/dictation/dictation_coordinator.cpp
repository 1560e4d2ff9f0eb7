#include "dictation/dictation_coordinator.h"

#include "dictation/dictation_history.h"
#include "dictation/hotkey_manager.h"
#include "platform/cancel.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "service/api_error.h"
#include "speech/spoken_corrections.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_settings.h"
#include "speech/voice_token_provider.h"

#include <QCoreApplication>
#include <QDateTime>

namespace vx {

struct DictationCoordinator::Start {
    bool done = false;
    WaitList waiters;
};

namespace {

const QString kSource = QStringLiteral("dictation");

QString correctedLive(const QString &text)
{
    return SpokenCorrections::apply(text);
}

} // namespace

DictationCoordinator::DictationCoordinator(Parts parts, Clock &clock, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_clock(clock), m_pill(clock)
{
    HotkeyManager &hotkeys = *m_parts.hotkeys;
    hotkeys.onHoldStart = [this] { holdStarted(); };
    hotkeys.onHoldEnd = [this](double seconds) { holdEnded(seconds); };
    hotkeys.onDoubleTap = [this] { doubleTapped(); };
    hotkeys.onChord = [this] { chorded(); };
    m_pill.onResult = [this](const QString &text, qint64 durationMs) { deliver(text, durationMs); };
    m_pill.onCommit = [this] { finishHold(EndReason::committed); };
    m_pill.onCancel = [this] { cancelSession(); };
    m_pill.onOpen = [this](const QString &noteId) {
        if (onOpenNote) {
            onOpenNote(noteId);
        }
    };
    m_pill.onUndo = [this](const QString &runId) {
        spawn(lcVoice(), "dictation undo", [this, alive = m_alive, runId]() -> QCoro::Task<> {
            if (*alive) {
                co_await undo(runId);
            }
        });
    };
    m_parts.engine->setOnLevel([this](float level) { m_pill.updateLevel(level); });
    m_parts.engine->setOnFailure([this](const VoiceError &error) { engineFailed(error); });
}

DictationCoordinator::~DictationCoordinator()
{
    *m_alive = false;
    cancelHoldTimer();
    HotkeyManager &hotkeys = *m_parts.hotkeys;
    hotkeys.onHoldStart = nullptr;
    hotkeys.onHoldEnd = nullptr;
    hotkeys.onDoubleTap = nullptr;
    hotkeys.onChord = nullptr;
    m_parts.engine->setOnLevel(nullptr);
    m_parts.engine->setOnFailure(nullptr);
}

// --- Switching on and off ------------------------------------------------------

void DictationCoordinator::activate()
{
    if (m_listening) {
        return;
    }
    m_listening = true;
    follow(++m_followGeneration);
}

void DictationCoordinator::deactivate()
{
    m_listening = false;
    ++m_followGeneration;
    for (const QMetaObject::Connection &connection : std::exchange(m_observing, {})) {
        disconnect(connection);
    }
    m_parts.hotkeys->stop();
    if (m_parts.onWatching) {
        m_parts.onWatching(false);
    }
    cancelSession();
    if (m_parts.tokens) {
        m_parts.tokens->reset();
    }
    if (closeSettings) {
        closeSettings();
    }
}

void DictationCoordinator::follow(quint64 activation)
{
    if (!m_listening || activation != m_followGeneration) {
        return;
    }
    VoiceSettings &settings = *m_parts.settings;
    m_parts.hotkeys->setHotkey(settings.hotkey());
    if (settings.enabled()) {
        m_parts.hotkeys->start();
        if (m_parts.onWatching) {
            m_parts.onWatching(true);
        }
        if (m_parts.logPermissions) {
            m_parts.logPermissions();
        }
    } else {
        m_parts.hotkeys->stop();
        if (m_parts.onWatching) {
            m_parts.onWatching(false);
        }
    }
    for (const QMetaObject::Connection &connection : std::exchange(m_observing, {})) {
        disconnect(connection);
    }
    // The first change of either runs this again, once.
    auto again = [this, activation] {
        for (const QMetaObject::Connection &connection : std::exchange(m_observing, {})) {
            disconnect(connection);
        }
        m_clock.schedule(0ms, [this, alive = m_alive, activation] {
            if (*alive) {
                follow(activation);
            }
        });
    };
    m_observing << connect(&settings, &VoiceSettings::enabledChanged, this, again)
                << connect(&settings, &VoiceSettings::hotkeyChanged, this, again);
}

// --- One session -----------------------------------------------------------------

void DictationCoordinator::holdStarted()
{
    m_pressSession = 0;
    if (m_locked) {
        m_ignoreNextRelease = true;
        finishHold(EndReason::committed);
        return;
    }
    if (m_running) {
        return;
    }
    if (micBusy && micBusy()) {
        m_ignoreNextRelease = true;
        if (onMicRefused) {
            onMicRefused();
        }
        return;
    }
    if (m_closing) {
        m_startWhenClosed = true;
        return;
    }
    beginSession(true);
}

void DictationCoordinator::beginSession(bool heldBack)
{
    m_running = true;
    const quint64 session = ++m_generation;
    m_pressSession = session;
    m_locked = false;
    m_ignoreNextRelease = false;
    m_sessionStartedAt = m_clock.now();
    m_target = m_parts.output->probeTarget();
    m_startProblem.reset();
    m_pending = heldBack;
    m_parts.engine->holdBack(heldBack);
    m_sessionStart = std::make_shared<Start>();
    spawn(lcVoice(), "dictation start", [this, alive = m_alive, session, start = m_sessionStart]() -> QCoro::Task<> {
        co_await runSession(session);
        start->done = true;
        start->waiters.wakeAll();
        Q_UNUSED(alive);
    });
    cancelHoldTimer();
    if (heldBack) {
        m_holdTimer = m_clock.schedule(kTapLimit, [this, session] {
            m_holdTimer = 0;
            becomeHold(session);
        });
    } else {
        showSession();
    }
}

void DictationCoordinator::becomeHold(quint64 session)
{
    if (!m_pending || !current(session) || !m_running) {
        return;
    }
    m_pending = false;
    showSession();
    if (m_startProblem) {
        m_running = false;
        m_parts.engine->cancel();
        m_parts.engine->holdBack(false);
        logEnd(EndReason::streamFailed);
        m_pill.settle(m_startProblem, QString());
        return;
    }
    m_parts.engine->holdBack(false);
}

void DictationCoordinator::showSession()
{
    if (m_parts.playSound) {
        m_parts.playSound(Sound::start);
    }
    m_pill.show(m_target && m_target->kind == DictationTarget::Kind::needsAccessibility
                    ? PillSession::Notice::needsAccessibility
                    : PillSession::Notice::none);
    m_parts.presenter->present(m_pill);
}

void DictationCoordinator::drop(const char *why)
{
    // Nothing has been sent or shown: the session ends without a trace but
    // this line.
    cancelHoldTimer();
    m_pending = false;
    m_running = false;
    m_pressSession = 0;
    m_target.reset();
    m_sessionStartedAt.reset();
    ++m_generation;
    m_parts.engine->cancel();
    m_parts.engine->holdBack(false);
    qCInfo(lcVoice, "press dropped unsent: %s", why);
}

void DictationCoordinator::chorded()
{
    if (!m_running || m_pressSession != m_generation) {
        return;
    }
    if (m_pending) {
        drop("another key joined");
        return;
    }
    // A shortcut after all (the key held through a pause): what was heard
    // is not the person's dictation.
    cancelSession();
}

void DictationCoordinator::holdEnded(double seconds)
{
    m_pressSession = 0;
    if (m_ignoreNextRelease) {
        m_ignoreNextRelease = false;
        return;
    }
    if (m_locked || !m_running) {
        return;
    }
    if (m_pending) {
        drop("tap");
        return;
    }
    Q_UNUSED(seconds);
    finishHold(m_parts.hotkeys->lastReleaseWasWatchdog() ? EndReason::watchdog : EndReason::release);
}

void DictationCoordinator::doubleTapped()
{
    // The first tap was dropped unsent; the second press asks for hands-free
    // at once.
    if (m_running && m_pending) {
        drop("double tap");
    }
    if (m_running) {
        m_locked = true;
        m_pill.lock();
        return;
    }
    holdStarted();
    if (m_running && m_pending) {
        cancelHoldTimer();
        becomeHold(m_generation);
        if (m_running) {
            m_locked = true;
            m_pill.lock();
        }
    }
}

QCoro::Task<> DictationCoordinator::runSession(quint64 session)
{
    std::shared_ptr<bool> alive = m_alive;
    std::optional<PillSession::Problem> problem;
    bool cancelled = false;
    try {
        DictationEngine::UpdateHandler onUpdate = [this, alive, session](const LiveTranscript &transcript) {
            if (!*alive || !current(session) || !m_running) {
                return;
            }
            const QString shown = correctedLive(transcript.stable + transcript.provisional);
            QString stable = correctedLive(transcript.stable);
            if (!shown.startsWith(stable)) {
                qsizetype common = 0;
                while (common < shown.size() && common < stable.size() && shown.at(common) == stable.at(common)) {
                    ++common;
                }
                stable = shown.left(common);
            }
            AggregatedUpdate update;
            update.displayText = shown;
            update.stableText = stable;
            m_pill.apply(update);
        };
        co_await m_parts.engine->start(false, std::move(onUpdate));
    } catch (const CancelledError &) {
        cancelled = true;
    } catch (const VoiceError &error) {
        problem = error.kind() == VoiceError::Kind::microphoneDenied ? PillSession::Problem::microphone
                  : error.kind() == VoiceError::Kind::microphoneUnavailable
                      ? PillSession::Problem::noMicrophone
                      : PillSession::Problem::serverUnavailable;
    } catch (const Error &) {
        problem = PillSession::Problem::serverUnavailable;
    }
    if (!*alive || cancelled || !problem || !current(session)) {
        co_return;
    }
    m_startProblem = problem;
    if (m_running && !m_pending) {
        m_running = false;
        m_locked = false;
        cancelHoldTimer();
        logEnd(EndReason::streamFailed);
        m_pill.settle(m_startProblem, QString());
    }
}

void DictationCoordinator::finishHold(EndReason reason)
{
    cancelHoldTimer();
    m_locked = false;
    if (!m_running) {
        return;
    }
    if (m_parts.playSound) {
        m_parts.playSound(Sound::stop);
    }
    m_pill.beginFinalizing();
    spawn(lcVoice(), "dictation end", [this, alive = m_alive, reason]() -> QCoro::Task<> {
        if (*alive) {
            co_await endSession(reason);
        }
    });
}

QCoro::Task<> DictationCoordinator::endSession(EndReason reason)
{
    if (!m_running) {
        co_return;
    }
    std::shared_ptr<bool> alive = m_alive;
    m_running = false;
    m_locked = false;
    const qint64 elapsed = elapsedMs();
    logEnd(reason);
    const quint64 session = m_generation;
    const std::shared_ptr<Start> start = m_sessionStart;
    m_closing = true;
    const LiveTranscript transcript = co_await m_parts.engine->finish();
    if (!*alive) {
        co_return;
    }
    if (start) {
        while (!start->done) {
            co_await start->waiters.wait();
        }
        if (!*alive) {
            co_return;
        }
    }
    if (current(session)) {
        m_closing = false;
        restartIfWanted();
    }
    const QString text = finalText(transcript.committed());
    if (!text.isEmpty()) {
        if (current(session)) {
            m_pill.finish(text);
        } else {
            // Replaced or switched off meanwhile: nothing is delivered. The
            // text is kept in the history, and on the clipboard unless the
            // user signed out.
            m_parts.history->append(text, elapsed, QDateTime::currentDateTimeUtc());
            if (m_listening) {
                m_parts.output->copy(text);
            }
        }
    } else if (current(session)) {
        if (!m_startProblem) {
            m_pill.hide();
            m_parts.presenter->dismiss();
        } else {
            m_pill.settle(m_startProblem, QString());
        }
    }
}

void DictationCoordinator::engineFailed(const VoiceError &error)
{
    if (!m_running) {
        return;
    }
    if (m_pending) {
        // Shown, if the press becomes a hold, as a session that did not start.
        m_startProblem = PillSession::Problem::noMicrophone;
        return;
    }
    if (error.kind() == VoiceError::Kind::audioInterrupted) {
        finishHold(EndReason::audioInterrupted);
        return;
    }
    m_running = false;
    m_locked = false;
    cancelHoldTimer();
    const qint64 elapsed = elapsedMs();
    logEnd(EndReason::streamFailed);
    const quint64 session = m_generation;
    m_closing = true;
    spawn(lcVoice(), "dictation rescue", [this, alive = m_alive, session, elapsed]() -> QCoro::Task<> {
        const LiveTranscript transcript = co_await m_parts.engine->finish();
        if (!*alive) {
            co_return;
        }
        if (current(session)) {
            m_closing = false;
            restartIfWanted();
        }
        const QString heard = (transcript.stable + transcript.provisional).trimmed();
        const QString text = heard.isEmpty() ? QString() : finalText(heard);
        if (!text.isEmpty()) {
            m_parts.history->append(text, elapsed, QDateTime::currentDateTimeUtc());
            if (m_listening) {
                m_parts.output->copy(text);
            }
        }
        if (current(session)) {
            m_pill.settle(PillSession::Problem::serverUnavailable, text);
        }
    });
}

void DictationCoordinator::restartIfWanted()
{
    if (!m_startWhenClosed) {
        return;
    }
    m_startWhenClosed = false;
    if (m_parts.hotkeys->isHeld()) {
        holdStarted();
    }
}

void DictationCoordinator::cancelSession()
{
    cancelHoldTimer();
    const bool wasRunning = m_running;
    const bool wasPending = std::exchange(m_pending, false);
    m_running = false;
    m_closing = false;
    m_startWhenClosed = false;
    m_locked = false;
    m_ignoreNextRelease = false;
    m_target.reset();
    // A session still finishing belongs to the past from here on: its text
    // is neither pasted nor handed to the scribe.
    ++m_generation;
    m_parts.engine->cancel();
    m_parts.engine->holdBack(false);
    if (wasRunning && !wasPending) {
        logEnd(EndReason::cancelled);
    }
    m_pill.hide();
    m_parts.presenter->dismiss();
}

// --- Delivery --------------------------------------------------------------------

void DictationCoordinator::deliver(const QString &text, qint64 durationMs)
{
    m_parts.history->append(text, durationMs, QDateTime::currentDateTimeUtc());
    const std::optional<DictationTarget> target = std::exchange(m_target, std::nullopt);
    const quint64 session = m_generation;
    const bool pressReturn = m_parts.settings->pressReturnAfterPaste();
    spawn(lcVoice(), "dictation delivery",
          [this, alive = m_alive, target, text, session, pressReturn]() -> QCoro::Task<> {
              if (*alive) {
                  co_await deliverTo(target, text, session, pressReturn);
              }
          });
}

QCoro::Task<> DictationCoordinator::deliverTo(std::optional<DictationTarget> target, QString text, quint64 session,
                                              bool pressReturn)
{
    std::shared_ptr<bool> alive = m_alive;
    const QString pasted = text + QLatin1Char(' ');
    DictationOutput &output = *m_parts.output;
    if (target && target->kind == DictationTarget::Kind::tolvar) {
        if (co_await output.pasteInTolvar(pasted, pressReturn)) {
            if (*alive) {
                clearAfterPaste(session);
            }
            co_return;
        }
        if (*alive && m_listening) {
            co_await noTextField(text, session);
        }
        co_return;
    }
    if (target && target->kind == DictationTarget::Kind::app) {
        const bool accepts = co_await output.acceptsText(target->app);
        if (!*alive || !m_listening) {
            co_return;
        }
        if (!accepts) {
            co_await noTextField(text, session);
            co_return;
        }
        if (co_await output.paste(pasted, target->app, pressReturn)) {
            if (*alive) {
                clearAfterPaste(session);
            }
            co_return;
        }
        if (!*alive) {
            co_return;
        }
        output.copy(text);
        if (current(session)) {
            m_pill.settle(PillSession::Problem::pasteRefused, text);
        }
        co_return;
    }
    output.copy(text);
    if (current(session)) {
        m_pill.settle(PillSession::Problem::needsAccessibility, text);
    }
}

void DictationCoordinator::clearAfterPaste(quint64 session)
{
    if (!current(session)) {
        return;
    }
    m_pill.setSending(false);
    m_pill.hide();
    m_parts.presenter->dismiss();
}

QCoro::Task<> DictationCoordinator::noTextField(QString text, quint64 session)
{
    std::shared_ptr<bool> alive = m_alive;
    if (!m_parts.settings->sendToTolvarWithoutTextField()) {
        m_parts.output->copy(text);
        if (current(session)) {
            m_pill.settle(PillSession::Problem::noTextField, text);
        }
        co_return;
    }
    if (current(session)) {
        m_pill.beginSending();
    }
    try {
        const ScribeRun run = co_await m_parts.scribe->send(text, kSource, std::nullopt);
        if (!*alive || !current(session)) {
            co_return;
        }
        if (run.answer && !run.answer->isEmpty()) {
            m_pill.settle(PillSession::Problem::answered, *run.answer);
        } else {
            PillSession::Filed receipt;
            receipt.runId = run.runId;
            receipt.place = place(run);
            if (!run.writes.isEmpty() && !run.writes.first().noteId.isEmpty()) {
                receipt.noteId = run.writes.first().noteId;
            }
            m_pill.filed(receipt);
        }
    } catch (const Error &error) {
        if (!*alive) {
            co_return;
        }
        const auto *scribeError = dynamic_cast<const ScribeError *>(&error);
        if (scribeError && scribeError->kind() == ScribeError::Kind::timedOut) {
            // The service holds the request and files it later.
            if (current(session)) {
                m_pill.settle(PillSession::Problem::queued, text);
            }
            co_return;
        }
        qCCritical(lcVoice).noquote() << QStringLiteral("Scribe failed, copying: %1").arg(error.describe());
        m_parts.output->copy(text);
        if (current(session)) {
            m_pill.settle(PillSession::Problem::scribeFailed, text);
        }
    }
}

QCoro::Task<> DictationCoordinator::undo(QString runId)
{
    std::shared_ptr<bool> alive = m_alive;
    try {
        co_await m_parts.scribeAPI->undoScribe(runId);
        if (!*alive) {
            co_return;
        }
        const PillSession::Phase &phase = m_pill.phase();
        if (phase.kind == PillSession::Phase::Kind::filed) {
            PillSession::Filed receipt = phase.receipt;
            receipt.undone = true;
            m_pill.filed(receipt);
        }
    } catch (const Error &error) {
        if (!*alive) {
            co_return;
        }
        qCCritical(lcVoice).noquote() << QStringLiteral("Undo failed: %1").arg(error.describe());
        // Only the receipt of that run says so: a newer dictation's pill is
        // left alone.
        const PillSession::Phase &phase = m_pill.phase();
        if (phase.kind == PillSession::Phase::Kind::filed && phase.receipt.runId == runId) {
            m_pill.settle(PillSession::Problem::undoFailed, QString());
        }
    }
}

QString DictationCoordinator::place(const ScribeRun &run)
{
    const ScribeRun::Write *first = run.writes.isEmpty() ? nullptr : &run.writes.first();
    QString base;
    if (run.projectName && !run.projectName->isEmpty()) {
        base = *run.projectName;
    } else if (first) {
        base = first->title;
    } else {
        base = QCoreApplication::translate("DictationCoordinator", "Tolvar");
    }
    if (!first) {
        return base;
    }
    const QString detail = first->section.value_or(first->title);
    return detail == base ? base : base + QStringLiteral(" · ") + detail;
}

// --- Helpers ---------------------------------------------------------------------

QString DictationCoordinator::finalText(const QString &committed) const
{
    const QString trimmed = committed.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    return VocabularyStore::respell(SpokenCorrections::apply(trimmed), m_parts.vocabulary->terms());
}

void DictationCoordinator::cancelHoldTimer()
{
    if (m_holdTimer != 0) {
        m_clock.unschedule(m_holdTimer);
        m_holdTimer = 0;
    }
}

qint64 DictationCoordinator::elapsedMs() const
{
    return m_sessionStartedAt ? (m_clock.now() - *m_sessionStartedAt).count() : 0;
}

QString DictationCoordinator::logWord(EndReason reason)
{
    switch (reason) {
    case EndReason::release: return QStringLiteral("release");
    case EndReason::watchdog: return QStringLiteral("watchdog");
    case EndReason::streamFailed: return QStringLiteral("stream-failed");
    case EndReason::audioInterrupted: return QStringLiteral("audio-interrupted");
    case EndReason::cancelled: return QStringLiteral("cancelled");
    case EndReason::committed: return QStringLiteral("committed");
    }
    return {};
}

void DictationCoordinator::logEnd(EndReason reason)
{
    const qint64 elapsed = elapsedMs();
    m_sessionStartedAt.reset();
    qCCritical(lcVoice).noquote() << QStringLiteral("session ended: %1 after %2 ms").arg(logWord(reason)).arg(elapsed);
}

} // namespace vx
