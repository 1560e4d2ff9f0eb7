#pragma once

#include "platform/clock.h"
#include "speech/token_aggregator.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vx {

// The model of the floating dictation pill: what it shows for the dictation
// in progress and what the user did on it. The dictation's owner drives it
// through the operations below; each one only decides which changes it
// accepts in the current phase. Every field notifies only when its value
// really changes, so repeating an operation redraws nothing. Main thread only.
class PillSession : public QObject {
    Q_OBJECT
public:
    // Why a dictation ended with something worth telling.
    enum class Problem {
        needsAccessibility,
        noTextField,
        serverUnavailable,
        scribeFailed,
        microphone,
        // No input device to record from (none plugged in, or it failed).
        noMicrophone,
        pasteRefused,
        undoFailed,
        answered,
        queued,
    };

    enum class Notice { none, needsAccessibility };

    // The receipt of text the assistant filed.
    struct Filed {
        QString runId;
        // Where the text went, as the owner words it (project · section).
        QString place;
        std::optional<QString> noteId;
        bool undone = false;

        bool operator==(const Filed &) const = default;
    };

    struct Phase {
        enum class Kind { hidden, listening, transcribing, finalizing, result, filed };

        Kind kind = Kind::hidden;
        // transcribing: the whole text and its settled part; finalizing and
        // result: `text`.
        QString display;
        QString stable;
        QString text;
        Problem reason = Problem::needsAccessibility;
        Filed receipt;

        static Phase hidden() { return {}; }
        static Phase listening() { return {Kind::listening}; }
        static Phase transcribing(QString display, QString stable);
        static Phase finalizing(QString text);
        static Phase result(QString text, Problem reason);
        static Phase filed(Filed receipt);

        bool operator==(const Phase &other) const;
    };

    explicit PillSession(Clock &clock, QObject *parent = nullptr);

    const Phase &phase() const { return m_phase; }
    void setPhase(const Phase &phase);
    float level() const { return m_level; }
    Notice notice() const { return m_notice; }
    bool isLocked() const { return m_locked; }
    bool isSending() const { return m_sending; }
    void setSending(bool sending);
    // Monotonic time the pill was shown for this dictation.
    std::optional<Millis> startedAt() const { return m_startedAt; }

    // The final text and its duration in whole milliseconds.
    std::function<void(const QString &, qint64)> onResult;
    std::function<void()> onCommit;
    std::function<void()> onCancel;
    std::function<void(const QString &)> onOpen;
    std::function<void(const QString &)> onUndo;

    void show(Notice notice);
    void updateLevel(float level);
    void apply(const AggregatedUpdate &update);
    void lock();
    void beginFinalizing();
    void finish(const QString &text);
    void beginSending();
    void settle(std::optional<Problem> problem, const QString &text);
    void filed(const Filed &receipt);
    void hide();

signals:
    void phaseChanged();
    void levelChanged();
    void noticeChanged();
    void lockedChanged();
    void sendingChanged();
    void startedAtChanged();

private:
    void setLevel(float level);
    void setNotice(Notice notice);
    void setLocked(bool locked);
    void setStartedAt(std::optional<Millis> at);

    Clock &m_clock;
    Phase m_phase;
    float m_level = 0;
    Notice m_notice = Notice::none;
    bool m_locked = false;
    bool m_sending = false;
    std::optional<Millis> m_startedAt;
};

} // namespace vx
