#pragma once

#include "assistant/scribe_client.h"
#include "dictation/dictation_output.h"
#include "dictation/pill_panel.h"
#include "dictation/pill_session.h"
#include "platform/clock.h"
#include "speech/dictation_engine.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class DictationHistory;
class HotkeyManager;
class VocabularyStore;
class VoiceSettings;
class VoiceTokenProvider;

// Hold-a-key dictation anywhere on the desktop. A press takes the
// microphone at once but keeps what it hears on this machine until the key
// has been held for `kTapLimit` with no other key joining: only then does
// the pill show and the audio go to the speech service. A shorter press (a
// tap) or a shortcut (another key joins) drops what was heard, unsent. While
// the hold goes on the pill shows the live transcript; on release the
// cleaned-up text is delivered: pasted where the user was typing, handed to
// the scribe when no text field has the keyboard, or put on the clipboard
// with the reason in the pill. A quick double tap goes hands-free until the
// key is pressed again or "OK". Every session carries a number, so the late
// work of an older session never touches the pill. Main thread only.
class DictationCoordinator : public QObject {
    Q_OBJECT
public:
    enum class EndReason { release, watchdog, streamFailed, audioInterrupted, cancelled, committed };
    enum class Sound { start, stop };

    // A press held this long is a hold; anything shorter is a tap, and may
    // be the first half of a double tap.
    static constexpr Millis kTapLimit = 350ms;

    struct Parts {
        VoiceSettings *settings = nullptr;
        DictationHistory *history = nullptr;
        VocabularyStore *vocabulary = nullptr;
        // Reset when switched off; none in tests.
        VoiceTokenProvider *tokens = nullptr;
        std::shared_ptr<DictationEngine> engine;
        ScribeClient *scribe = nullptr;
        std::shared_ptr<ScribeAPI> scribeAPI;
        DictationOutput *output = nullptr;
        PillPresenting *presenter = nullptr;
        HotkeyManager *hotkeys = nullptr;
        std::function<void(Sound)> playSound;
        // Writes the permission state to the log when the key starts being
        // watched.
        std::function<void()> logPermissions;
        // Told when the key starts (true) or stops being watched: the focus
        // of other applications is followed only meanwhile.
        std::function<void(bool)> onWatching;
    };

    // Every part outlives the coordinator.
    DictationCoordinator(Parts parts, Clock &clock, QObject *parent = nullptr);
    ~DictationCoordinator() override;

    PillSession &pill() { return m_pill; }

    // Switched on while sync runs: the key is watched whenever the settings
    // enable it, following their changes.
    void activate();
    // Switched off (sign-out): the key is no longer watched, a session in
    // progress is cancelled and a finishing one delivers nothing but its
    // history entry.
    void deactivate();
    bool isListening() const { return m_listening; }

    // Answered at each key-down; true refuses it (the microphone is taken).
    std::function<bool()> micBusy;
    std::function<void()> onMicRefused;
    std::function<void(const QString &noteId)> onOpenNote;
    // Closes the voice settings window on deactivation.
    std::function<void()> closeSettings;

    // The microphone is in use for a session or its end.
    bool isRunning() const { return m_running; }
    bool isClosing() const { return m_closing; }
    quint64 generation() const { return m_generation; }

    // Cancels the session in progress: nothing is delivered.
    void cancelSession();

    // Where a receipt says the scribe filed the text.
    static QString place(const ScribeRun &run);
    static QString logWord(EndReason reason);

private:
    void follow(quint64 activation);
    void holdStarted();
    void beginSession(bool heldBack);
    void becomeHold(quint64 session);
    void showSession();
    void holdEnded(double seconds);
    void doubleTapped();
    void chorded();
    void drop(const char *why);
    QCoro::Task<> runSession(quint64 session);
    void finishHold(EndReason reason);
    QCoro::Task<> endSession(EndReason reason);
    void engineFailed(const VoiceError &error);
    void restartIfWanted();
    void deliver(const QString &text, qint64 durationMs);
    QCoro::Task<> deliverTo(std::optional<DictationTarget> target, QString text, quint64 session, bool pressReturn);
    QCoro::Task<> noTextField(QString text, quint64 session);
    QCoro::Task<> undo(QString runId);
    void clearAfterPaste(quint64 session);
    void cancelHoldTimer();
    qint64 elapsedMs() const;
    void logEnd(EndReason reason);
    QString finalText(const QString &committed) const;
    // Whether session `session` may still deliver and show (not replaced,
    // not switched off meanwhile).
    bool current(quint64 session) const { return session == m_generation; }

    Parts m_parts;
    Clock &m_clock;
    PillSession m_pill;
    std::optional<DictationTarget> m_target;
    bool m_running = false;
    bool m_locked = false;
    bool m_ignoreNextRelease = false;
    bool m_closing = false;
    bool m_startWhenClosed = false;
    bool m_listening = false;
    // The press of the current session has not yet become a hold: nothing
    // has gone to the service and nothing shows.
    bool m_pending = false;
    int m_holdTimer = 0;
    // The session started by the press now down, if any.
    quint64 m_pressSession = 0;
    std::optional<Millis> m_sessionStartedAt;
    quint64 m_generation = 0;
    quint64 m_followGeneration = 0;
    // The engine start of the current session, done once it settled.
    struct Start;
    std::shared_ptr<Start> m_sessionStart;
    std::optional<PillSession::Problem> m_startProblem;
    QList<QMetaObject::Connection> m_observing;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
