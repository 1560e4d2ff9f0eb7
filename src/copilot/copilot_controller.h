#pragma once

#include "copilot/copilot_receipt.h"
#include "copilot/copilot_turn_client.h"
#include "copilot/screen_grab.h"
#include "platform/cancel.h"
#include "platform/clock.h"
#include "platform/wait_list.h"
#include "service/copilot_server.h"
#include "service/feature_records.h"
#include "speech/dictation_engine.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace vx {

class CopilotTermsSlot;

// Waits for the scribe run that files an ended conversation: the run once it
// is done; throws when it failed, timed out or the service could not be
// asked.
class CopilotScribe {
public:
    virtual ~CopilotScribe() = default;
    virtual QCoro::Task<ScribeRun> wait(QString runId, CancelToken token) = 0;
};

// Makes an engine over the computer's own sound, one per listening run.
class CopilotSystemAudio {
public:
    virtual ~CopilotSystemAudio() = default;
    virtual std::shared_ptr<DictationEngine> make() = 0;
};

// What a conversation asks of the application around it.
class CopilotApp {
public:
    virtual ~CopilotApp() = default;
    // Another part of the application holds the microphone.
    virtual bool micBusy() const = 0;
    // The words a project's conversation is heard with (its name, its
    // people); none for a project the application does not know.
    virtual QStringList projectTerms(const QString &projectId) const = 0;
    // The ready sound.
    virtual void chime() = 0;
    // Writes plain text to the clipboard.
    virtual void copyText(const QString &text) = 0;
};

// One meeting conversation at a time: it opens the conversation on the
// service, listens to the microphone (and to the computer's own sound when
// asked), keeps the merged, timed transcript, sends a turn after every pause
// and on request, applies the streamed cards and answer, and at the end has
// the conversation filed into its sticky and shows a receipt.
//
// Main thread only. Every wait goes through the clock; operations re-read the
// state after each suspension, and stale work is dropped by counters (the
// start attempt, the conversation, the filing generation), never by locks.
//
// What a view reads: the state below, each change told by its signal (only
// when the value changes; `panelVisible` is written by whoever shows the
// panel). What it asks of the application around it goes through
// CopilotApp; what it tells goes out as signals.
class CopilotController : public QObject {
    Q_OBJECT

public:
    enum class Phase { off, starting, live, ending };
    Q_ENUM(Phase)
    enum class Wrap { none, writing, ready };
    Q_ENUM(Wrap)
    enum class Shortcut { start, stop, close, ignore };

    using Receipt = CopilotReceipt;
    using UnsavedEnd = CopilotReceipt::UnsavedEnd;

    struct Collaborators {
        std::shared_ptr<CopilotServer> server;
        std::shared_ptr<CopilotTurning> turns;
        std::shared_ptr<DictationEngine> mic;
        // Engines over the computer's sound; none: not available.
        std::shared_ptr<CopilotSystemAudio> systemAudio;
        std::shared_ptr<ScreenGrabbing> screen;
        std::shared_ptr<CopilotScribe> scribe;
        std::shared_ptr<CopilotTermsSlot> terms;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<CopilotApp> app;
    };
    struct Timing {
        Millis pause;
        QList<Millis> endRetryDelays;
        Millis finishLimit;
    };
    // The application's timing.
    static Timing standardTiming();

    static constexpr int kShownCards = 40;
    static constexpr Millis kReadyClose{10000};
    static constexpr qint64 kExcerptBeforeMs = 5000;
    static constexpr qint64 kExcerptAfterMs = 15000;
    static constexpr int kAutoFailuresNotice = 2;

    CopilotController(Collaborators parts, Timing timing, QObject *parent = nullptr);
    ~CopilotController() override;

    // --- Conversation ---------------------------------------------------------
    // Begins a conversation; a refusal sets the notice and returns, a failure
    // of the service or the microphone is rolled back, shown and rethrown.
    QCoro::Task<> start(std::optional<QString> projectId);
    // Ends the conversation and files it; without one to file it cancels.
    QCoro::Task<> stop();
    // Abandons the conversation at once, without filing.
    void cancel();
    Shortcut shortcut(bool panelVisible) const;

    // --- Listening ---------------------------------------------------------------
    QCoro::Task<> pause();
    QCoro::Task<> resume();
    QCoro::Task<> setHearsMac(bool on);

    // --- Turns ---------------------------------------------------------------------
    void act(CopilotAction action);
    QCoro::Task<> ask(QString question);
    void makeTask(const QString &cardId);

    // --- Ending and the receipt ---------------------------------------------------
    QCoro::Task<> retryEnd();
    void closeReceipt();
    void dismissReceipt();
    void discardReceipt();
    void hoverReady(bool inside);
    void copyTranscript();
    // What a sign-out that keeps the meeting should keep: the unsaved end of
    // the receipt, else the end being filed, else the running conversation
    // as it stands; none without a conversation.
    std::optional<UnsavedEnd> pendingEnd() const;
    // Shows an unsaved end kept from an earlier session as the unsaved
    // receipt, ready for retry, copy or discard. Only while off and without
    // a receipt.
    void restoreUnsavedEnd(const UnsavedEnd &end);
    // The application quits: tries to end `unsaved` on the service (with
    // the usual retries) and answers, within `limit`, whether the service
    // has it. The attempts go on past the limit until the quit; nothing
    // else of the controller changes.
    QCoro::Task<bool> endForQuit(UnsavedEnd unsaved, Millis limit);

    // --- The transcript -------------------------------------------------------------
    void micHeard(const LiveTranscript &transcript);
    void systemHeard(const LiveTranscript &transcript);
    QList<Segment> fresh() const;
    QList<Segment> excerpt(const CopilotCard &card) const;
    static QString transcriptText(const QList<Segment> &segments);
    static QString segmentKey(const Segment &segment);
    // The sentence for a failed start or resume.
    static QString message(const std::exception_ptr &error);
    static QString notAnswering();

    // --- State -----------------------------------------------------------------------
    Phase phase() const { return m_phase; }
    const std::optional<CopilotSession> &session() const { return m_session; }
    // Newest first.
    const QList<CopilotCard> &cards() const { return m_cards; }
    // The live transcript, time-ordered; speaker "eu", "eles" or another
    // voice's label.
    const QList<Segment> &segments() const { return m_segments; }
    // The streamed answer of the last question.
    QString answer() const { return m_answer; }
    // A turn is in flight.
    bool isThinking() const { return m_isThinking; }
    // The one-line notice.
    const std::optional<QString> &notice() const { return m_notice; }
    void setNotice(std::optional<QString> notice);
    const std::optional<Receipt> &receipt() const { return m_receipt; }
    // The conversation's sticky is being written (from stop until a receipt).
    bool isWriting() const { return m_isWriting; }
    // The end request is in flight.
    bool isFiling() const { return m_isFiling; }
    bool seeScreen() const { return m_seeScreen; }
    void setSeeScreen(bool on);
    bool hearsMac() const { return m_hearsMac; }
    // Whether the computer's sound can be heard at all.
    bool canHearMac() const { return static_cast<bool>(m_parts.systemAudio); }
    bool isPaused() const { return m_isPaused; }
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    bool panelVisible() const { return m_panelVisible; }
    // Runs the visibility rules on every write, notifies only on change.
    void setPanelVisible(bool visible);
    // What the pill wraps: writing, ready (receipt not unsaved) or none.
    Wrap wrap() const;
    std::optional<Millis> startedAt() const { return m_startedAt; }
    std::optional<CopilotAction> turnAction() const { return m_turn ? std::optional(m_turn->action) : std::nullopt; }
    int autoFailures() const { return m_autoFailures; }
    quint64 filingGeneration() const { return m_filingGeneration; }
    const Timing &timing() const { return m_timing; }
    // The conversation's sticky; empty without a session.
    QString noteId() const { return m_session ? m_session->noteId : QString(); }

    // --- Requests from a view (each starts its work and returns) ---------------------
    void requestPause();
    void requestResume();
    void requestHearsMac(bool on);
    // "assist", "say", "questions" or "recap".
    void requestAct(const QString &action);
    void requestAsk(const QString &question);
    void requestRetryEnd();
    // Asks the application to open a sticky: the conversation's, or one a
    // card refers to.
    void openNote(const QString &noteId) { emit openNoteRequested(noteId); }
    void openRef(const QString &noteId) { emit openRefRequested(noteId); }

signals:
    void openNoteRequested(const QString &noteId);
    void openRefRequested(const QString &noteId);
    // The live transcript for the conversation's sticky; none ends it there.
    void liveTranscript(const QString &noteId, const std::optional<QList<Segment>> &segments);
    // The conversation is over and nothing is left to show: the window may go.
    void closeRequested();

    void phaseChanged();
    void sessionChanged();
    void segmentsChanged();
    void cardsChanged();
    void answerChanged();
    void isThinkingChanged();
    void noticeChanged();
    void isWritingChanged();
    void isFilingChanged();
    void seeScreenChanged();
    void hearsMacChanged();
    void isPausedChanged();
    void collapsedChanged();
    void panelVisibleChanged();
    void receiptChanged();
    void wrapChanged();

private:
    struct Turn {
        quint64 serial = 0;
        CopilotAction action = CopilotAction::autoTurn;
        QList<Segment> segments;
        // Some of its answer has come.
        bool answered = false;
    };
    enum class EndAnswerKind { accepted, alreadyEnded };
    struct EndAnswer {
        EndAnswerKind kind = EndAnswerKind::accepted;
        std::optional<QString> runId;
    };

    void setPhase(Phase phase);
    void setSession(std::optional<CopilotSession> session);
    void setCards(QList<CopilotCard> cards);
    void setAnswer(const QString &answer);
    void setThinking(bool thinking);
    void setReceipt(std::optional<Receipt> receipt);
    void setWriting(bool writing);
    void setFiling(bool filing);
    void setHearsMacFlag(bool on);
    void setPaused(bool paused);
    void setSegments(QList<Segment> segments);
    void emitWrapIfChanged();

    void reset();
    void closeSystem();
    bool superseded(quint64 attempt) const { return attempt != m_attempt; }
    void abandonService(const CopilotSession &session);
    QCoro::Task<> failStart(std::exception_ptr error);

    QList<Segment> shifted(const QList<Segment> &segments, const std::optional<Millis> &runStart) const;
    void merge();
    void restartCountdown();
    void cancelCountdown();
    void paused();
    void send(QList<Segment> segments, CopilotAction action, std::optional<QString> question,
              std::optional<QString> screenshotKey);
    void handle(const CopilotEvent &event, quint64 serial);
    void rollBack(const Turn &turn);
    // Stops the turn in flight; its segments are fresh again.
    void dropTurn();

    QCoro::Task<std::optional<LiveTranscript>> lastWords(std::shared_ptr<DictationEngine> engine);
    QCoro::Task<> settle();
    QCoro::Task<EndAnswer> end(QString sessionId, QList<Segment> segments, QList<CopilotCard> cards);
    QCoro::Task<> file(UnsavedEnd unsaved);
    void ready(Receipt receipt);
    void armReadyTimer();
    void cancelReadyTimer();
    bool currentFiling(const UnsavedEnd &unsaved, quint64 generation) const;
    void fail(const QString &what, const std::exception_ptr &error) const;

    Collaborators m_parts;
    Timing m_timing;

    Phase m_phase = Phase::off;
    std::optional<CopilotSession> m_session;
    QList<CopilotCard> m_cards;
    QString m_answer;
    bool m_isThinking = false;
    std::optional<QString> m_notice;
    std::optional<Receipt> m_receipt;
    bool m_isWriting = false;
    bool m_seeScreen = false;
    bool m_hearsMac = false;
    bool m_isPaused = false;
    bool m_collapsed = false;
    QList<Segment> m_segments;
    std::optional<Millis> m_startedAt;
    bool m_isFiling = false;
    quint64 m_filingGeneration = 0;
    bool m_panelVisible = true;
    Wrap m_lastWrap = Wrap::none;

    std::optional<CancelSource> m_readyTimer;
    bool m_pointerInside = false;
    bool m_readyPending = false;
    std::shared_ptr<DictationEngine> m_system;
    std::optional<Millis> m_systemStartedAt;
    QList<Segment> m_micSegments;
    std::optional<Millis> m_micStartedAt;
    QList<Segment> m_micEarlier;
    bool m_macBeforePause = false;
    QList<Segment> m_systemSegments;
    QList<Segment> m_systemEarlier;
    std::optional<QString> m_micVoice;
    QHash<QString, QString> m_sent;
    std::optional<CancelSource> m_pauseTask;
    std::optional<Turn> m_turn;
    quint64 m_turnSerial = 0;
    int m_autoFailures = 0;

    // A start attempt: bumped by every start, stop and cancel, so that a start
    // that resumes after one of them knows it was superseded.
    quint64 m_attempt = 0;
    // The conversation the latest stop took over.
    QString m_stoppedSession;
    // The conversation: bumped by a start's reset and by cancel, so that
    // collected words of an abandoned conversation are not merged.
    quint64 m_conversation = 0;
    // Last words being collected by pause() or by switching the computer's
    // sound off; stop() and resume() wait for them, setHearsMac() refuses.
    int m_settling = 0;
    WaitList m_settled;
    bool m_resuming = false;
    // The end being filed, for a sign-out that keeps it.
    std::optional<UnsavedEnd> m_filing;

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
