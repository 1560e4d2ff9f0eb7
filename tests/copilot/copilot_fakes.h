#pragma once

#include "copilot/copilot_controller.h"
#include "platform/wait_list.h"
#include "service/api_error.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace vx::test {

// An answer that arrives when the test says so.
template <typename T>
class Pending {
public:
    QCoro::Task<T> wait()
    {
        // Checks the state again after each wake, so the code below runs only once a result or an
        // error has been stored. A wait that begins after settling skips the loop and answers
        // straight away.
        while (!m_settled) {
            co_await m_waiters.wait();
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        // Copied rather than moved out, because several coroutines may wait on the same Pending
        // and each needs the full value.
        T value = *m_value;
        co_return value;
    }
    void resolve(T value)
    {
        // The first outcome wins: a later resolve() or fail() changes nothing, so a test may
        // settle a gate that a cancel has already ended.
        if (m_settled) {
            return;
        }
        m_value = std::move(value);
        // Set before waking, since a woken waiter tests this flag and would go back to waiting if
        // it were still false.
        m_settled = true;
        m_waiters.wakeAll();
    }
    template <typename E>
    void fail(E error)
    {
        if (m_settled) {
            return;
        }
        m_error = std::make_exception_ptr(std::move(error));
        m_settled = true;
        m_waiters.wakeAll();
    }
    bool settled() const { return m_settled; }
    // Looks at the wait list, which a coroutine joins only if it found the Pending unsettled, so a
    // wait() made after resolve() does not show up here.
    bool waited() const { return m_waiters.size() > 0; }

private:
    bool m_settled = false;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    WaitList m_waiters;
};

inline Segment seg(QString speaker, qint64 startMs, qint64 endMs, QString text)
{
    return Segment{std::move(speaker), startMs, endMs, std::move(text)};
}

inline LiveTranscript heard(QList<Segment> segments)
{
    LiveTranscript transcript;
    transcript.segments = std::move(segments);
    return transcript;
}

// A recognition engine whose sessions the test drives: starts and finishes
// complete at once unless held, updates are said by the test, and a cancel
// ends whatever waits (a held start fails, a held finish returns nothing).
class FakeEngine final : public DictationEngine {
public:
    void setOnLevel(LevelHandler) override {}
    void setOnFailure(FailureHandler handler) override { onFailure = std::move(handler); }

    QCoro::Task<> start(bool diarization, UpdateHandler handler) override
    {
        ++starts;
        lastDiarization = diarization;
        m_onUpdate = std::move(handler);
        // Tested before the hold, so a set startError fails the start even when holdStart is true.
        // The handler is dropped first and live stays false.
        if (startError) {
            const std::exception_ptr error = startError;
            m_onUpdate = {};
            std::rethrow_exception(error);
        }
        if (holdStart) {
            startGate = std::make_shared<Pending<bool>>();
            // The coroutine keeps its own reference, so the Pending outlives a second held start
            // that overwrites startGate.
            const auto gate = startGate;
            co_await gate->wait();
        }
        // Reached only by a start that succeeded; a held start that is cancelled throws from the
        // wait above and never gets here.
        live = true;
    }
    QCoro::Task<LiveTranscript> finish() override
    {
        ++finishes;
        // Chosen when finish() is called. Segments said while a finish is held update m_last but
        // not this result, and a held finish returns what the gate is given instead.
        LiveTranscript words = finalWords.value_or(m_last);
        if (holdFinish) {
            finishGate = std::make_shared<Pending<LiveTranscript>>();
            const auto gate = finishGate;
            words = co_await gate->wait();
        }
        live = false;
        m_onUpdate = {};
        co_return words;
    }
    void holdBack(bool) override {}
    void cancel() override
    {
        ++cancels;
        // State is cleared before the gates are settled, so code resumed by them already sees a
        // dead session with no update handler.
        live = false;
        m_onUpdate = {};
        if (startGate && !startGate->settled()) {
            startGate->fail(CancelledError());
        }
        if (finishGate && !finishGate->settled()) {
            finishGate->resolve(LiveTranscript());
        }
    }

    // The session reports its transcript so far.
    void say(QList<Segment> segments)
    {
        // Stored even when no handler is set, so finish() can still return it. Each report
        // replaces the previous one whole; segments are not appended.
        m_last = heard(std::move(segments));
        if (m_onUpdate) {
            // Called through a copy because the handler may call cancel(), which empties
            // m_onUpdate while the call is still running.
            const auto update = m_onUpdate;
            update(m_last);
        }
    }
    void failNow(VoiceError error)
    {
        // Leaves live, the gates and the update handler untouched; any teardown is up to the
        // handler that receives the failure.
        if (onFailure) {
            onFailure(error);
        }
    }

    int starts = 0;
    int finishes = 0;
    int cancels = 0;
    bool live = false;
    bool lastDiarization = false;
    bool holdStart = false;
    bool holdFinish = false;
    std::exception_ptr startError;
    // What finish() hands back; the last report when not set.
    std::optional<LiveTranscript> finalWords;
    std::shared_ptr<Pending<bool>> startGate;
    std::shared_ptr<Pending<LiveTranscript>> finishGate;
    FailureHandler onFailure;

private:
    UpdateHandler m_onUpdate;
    LiveTranscript m_last;
};

// The copilot's service calls, scripted.
class FakeCopilotServer final : public CopilotServer {
public:
    explicit FakeCopilotServer(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}

    QCoro::Task<CopilotSession> startCopilot(std::optional<QString> projectId) override
    {
        startCalls.append(projectId);
        // A hold takes priority over startError, and the gate's answer is returned as given,
        // without the projectId filled in below. To fail a held start, call fail() on the gate.
        if (holdStart) {
            startGate = std::make_shared<Pending<CopilotSession>>();
            const auto gate = startGate;
            CopilotSession answer = co_await gate->wait();
            co_return answer;
        }
        if (startError) {
            throw *startError;
        }
        CopilotSession answer = session;
        // A requested project overrides the scripted one, while a call without one leaves
        // session.projectId as the test set it.
        if (projectId) {
            answer.projectId = projectId;
        }
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> endCopilot(QString sessionId, QJsonArray segments,
                                                   QList<CopilotCard> cards) override
    {
        // Logged with the time of the call, before any latency: an end made at 1000 ms with a 500
        // ms endLatency is recorded at 1000, not 1500.
        ends.append({sessionId, segments, cards, m_clock->now()});
        if (endLatency > Millis(0)) {
            co_await m_clock->sleep(endLatency);
        }
        // Comes after the latency, so endGate is not created until the clock's sleep has finished.
        // A held end takes nothing from endAnswers.
        if (holdEnd) {
            endGate = std::make_shared<Pending<std::optional<QString>>>();
            const auto gate = endGate;
            std::optional<QString> answer = co_await gate->wait();
            co_return answer;
        }
        // Answers are used up in order, one per call. With an APIError followed by "run-1" queued,
        // the first end throws, the second returns "run-1" and a third returns no run id.
        if (!endAnswers.empty()) {
            auto answer = endAnswers.front();
            endAnswers.pop_front();
            if (const auto *error = std::get_if<APIError>(&answer)) {
                throw *error;
            }
            std::optional<QString> runId = std::get<std::optional<QString>>(answer);
            co_return runId;
        }
        co_return std::optional<QString>();
    }
    QCoro::Task<> discardCopilotScreenshot(QString sessionId, QString key) override
    {
        discards.append({sessionId, key});
        co_return;
    }
    QCoro::Task<QString> putImage(QByteArray bytes, QString mime, bool shareWithBoard) override
    {
        uploads.append({bytes, mime, shareWithBoard});
        // As with starts, the hold is tested before uploadError, so a held upload fails only if
        // the test fails its gate.
        if (holdUpload) {
            uploadGate = std::make_shared<Pending<QString>>();
            const auto gate = uploadGate;
            QString key = co_await gate->wait();
            co_return key;
        }
        if (uploadError) {
            throw *uploadError;
        }
        co_return QStringLiteral("shot-1");
    }

    struct End {
        QString sessionId;
        QJsonArray segments;
        QList<CopilotCard> cards;
        Millis at;
    };
    struct Upload {
        QByteArray bytes;
        QString mime;
        bool shareWithBoard = false;
    };

    CopilotSession session{QStringLiteral("s1"), QStringLiteral("note-1"), std::nullopt};
    QList<std::optional<QString>> startCalls;
    bool holdStart = false;
    std::optional<APIError> startError;
    std::shared_ptr<Pending<CopilotSession>> startGate;
    QList<End> ends;
    std::deque<std::variant<APIError, std::optional<QString>>> endAnswers;
    bool holdEnd = false;
    // How long the service takes to answer an end.
    Millis endLatency{0};
    std::shared_ptr<Pending<std::optional<QString>>> endGate;
    QList<QPair<QString, QString>> discards;
    QList<Upload> uploads;
    bool holdUpload = false;
    std::optional<APIError> uploadError;
    std::shared_ptr<Pending<QString>> uploadGate;

private:
    std::shared_ptr<Clock> m_clock;
};

// The turn client: records each turn and lets the test deliver events to the
// current one; a cancelled or replaced turn hears nothing more.
class FakeTurns final : public CopilotTurning {
public:
    void send(CopilotTurn turn, QString sessionId, EventHandler onEvent) override
    {
        sent.append({std::move(turn), std::move(sessionId)});
        // Replacing the handler is what silences the earlier turn; this does not count as a
        // cancel, so cancels reflects explicit calls only.
        m_handler = std::move(onEvent);
    }
    void cancel() override
    {
        ++cancels;
        m_handler = {};
    }
    void deliver(const CopilotEvent &event)
    {
        if (!m_handler) {
            return;
        }
        // The handler is copied and, for a closing event, cleared before the call. It can then
        // send() a follow-up turn from inside the callback without that new handler being wiped
        // afterwards, and streaming() is already false when it runs.
        const EventHandler handler = m_handler;
        if (event.closes()) {
            m_handler = {};
        }
        handler(event);
    }
    bool streaming() const { return static_cast<bool>(m_handler); }

    QList<QPair<CopilotTurn, QString>> sent;
    int cancels = 0;

private:
    EventHandler m_handler;
};

class FakeScreen final : public ScreenGrabbing {
public:
    QCoro::Task<QByteArray> grab() override
    {
        // Counted before the failure check, so failed grabs are included. The exception reaches
        // the caller when the task is awaited.
        ++grabs;
        if (fails) {
            throw ScreenGrabError::noDisplay();
        }
        co_return QByteArray("jpeg");
    }
    int grabs = 0;
    bool fails = false;
};

class FakeScribe final : public CopilotScribe {
public:
    QCoro::Task<ScribeRun> wait(QString runId, CancelToken) override
    {
        waits.append(runId);
        // The cancel token is ignored, so a held wait ends only when the test settles the gate.
        // The hold is also tested before failure.
        if (hold) {
            gate = std::make_shared<Pending<ScribeRun>>();
            const auto pending = gate;
            ScribeRun answer = co_await pending->wait();
            co_return answer;
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        ScribeRun answer = run;
        // Stamps the requested id on a copy of the scripted run, so one run can serve any number
        // of ids; a held answer keeps the id the test gave it.
        answer.runId = runId;
        co_return answer;
    }
    QStringList waits;
    bool hold = false;
    std::exception_ptr failure;
    ScribeRun run;
    std::shared_ptr<Pending<ScribeRun>> gate;
};

// The application around a conversation, as a record of what it was asked.
class FakeCopilotApp final : public CopilotApp {
public:
    bool micBusy() const override { return busy; }
    // An id with no entry yields an empty list.
    QStringList projectTerms(const QString &projectId) const override { return terms.value(projectId); }
    void chime() override { ++chimes; }
    void copyText(const QString &text) override { copied.append(text); }
    bool busy = false;
    QHash<QString, QStringList> terms;
    int chimes = 0;
    QStringList copied;
};

// Engines over the computer's sound, each kept for the test to drive.
class FakeSystemAudio final : public CopilotSystemAudio {
public:
    std::shared_ptr<DictationEngine> make() override
    {
        auto engine = std::make_shared<FakeEngine>();
        // Copied when the engine is made, so changing the flag later affects only engines made
        // afterwards. To alter an existing one, set holdStart on its entry in engines.
        engine->holdStart = holdStart;
        // The list shares ownership, so a test can still read an engine's counters after the code
        // under test has let go of it.
        engines.append(engine);
        return engine;
    }
    bool holdStart = false;
    QList<std::shared_ptr<FakeEngine>> engines;
};

} // namespace vx::test
