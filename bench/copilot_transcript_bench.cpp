// A two-hour meeting's transcript as the copilot keeps it: the microphone's
// reports (10 a second, each holding every segment of the session so far,
// 3,000 by the end) go through the controller's merge, the fresh segments of
// a turn, a card's excerpt and the sticky's "liveTranscript" message. The
// last five minutes (the heaviest, with 2,875 to 3,000 segments per report) are
// replayed; "x_realtime" is how many times faster than the meeting itself
// that runs (the target is at least 50), "x_floor" the ratio to encoding the
// same messages alone. The repetitions' median, min and max are the figures.

#include "copilot/copilot_controller.h"
#include "copilot/copilot_fakes.h"
#include "editor/bridge_in.h"
#include "platform/clock.h"
#include "seconds_of.h"
#include "support/run_task.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kSegments = 3000;
constexpr int kReportsPerSecond = 10;
constexpr int kMeetingSeconds = 2 * 60 * 60;
constexpr int kReplayedSeconds = 5 * 60;
constexpr int kReports = kReportsPerSecond * kMeetingSeconds;

// The session's report number `k`: the segments said so far, the last one
// still growing word by word, two voices taking turns.
// Time that stands still: the pause countdown the transcript restarts is
// scheduled and dropped, never run (the replay measures the transcript).
class StillClock final : public vx::Clock {
public:
    vx::Millis now() const override { return vx::Millis(0); }
    qint64 wallMillis() const override { return 0; }
    int schedule(vx::Millis, std::function<void()>) override { return ++m_next; }
    void unschedule(int) override {}

private:
    int m_next = 0;
};

vx::LiveTranscript report(int k)
{
    const qint64 count = std::max<qint64>(1, static_cast<qint64>(k) * kSegments / kReports);
    const qint64 span = static_cast<qint64>(kMeetingSeconds) * 1000 / kSegments;
    vx::LiveTranscript transcript;
    transcript.segments.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const QString speaker = i % 3 == 2 ? QStringLiteral("2") : QStringLiteral("1");
        QString text = QStringLiteral("trecho %1 da conversa sobre o projeto e o prazo").arg(i);
        if (i == count - 1) {
            text += QStringLiteral(" e mais %1").arg(k % 7);
        }
        transcript.segments.append({speaker, i * span, i * span + span - 200, text});
    }
    return transcript;
}

QList<vx::BridgeLiveSegment> bridgeSegments(const QList<vx::Segment> &segments)
{
    QList<vx::BridgeLiveSegment> out;
    out.reserve(segments.size());
    for (const vx::Segment &segment : segments) {
        out.append({segment.speaker, segment.startMs, segment.endMs, segment.text});
    }
    return out;
}

void BM_MeetingTranscriptAgainstRealTime(benchmark::State &state)
{
    const int first = kReports - kReplayedSeconds * kReportsPerSecond;
    std::vector<vx::LiveTranscript> reports;
    reports.reserve(kReplayedSeconds * kReportsPerSecond);
    for (int k = first; k < kReports; ++k) {
        reports.push_back(report(k));
    }

    const std::shared_ptr<vx::Clock> clock = std::make_shared<StillClock>();
    auto mic = std::make_shared<vx::test::FakeEngine>();
    vx::CopilotController::Collaborators parts;
    parts.server = std::make_shared<vx::test::FakeCopilotServer>(clock);
    parts.turns = std::make_shared<vx::test::FakeTurns>();
    parts.mic = mic;
    parts.screen = std::make_shared<vx::test::FakeScreen>();
    parts.scribe = std::make_shared<vx::test::FakeScribe>();
    parts.clock = clock;
    parts.app = std::make_shared<vx::test::FakeCopilotApp>();
    vx::CopilotController copilot(std::move(parts), vx::CopilotController::standardTiming());
    qsizetype published = 0;
    QObject::connect(&copilot, &vx::CopilotController::liveTranscript,
                     [&published](const QString &, const std::optional<QList<vx::Segment>> &segments) {
                         const auto json = vx::BridgeIn(vx::BridgeIn::LiveTranscript{bridgeSegments(*segments)}).json();
                         published += json ? json->size() : 0;
                     });
    vx::test::start(copilot.start(std::nullopt));
    vx::CopilotCard card;
    card.id = QStringLiteral("c");
    card.atMs = static_cast<qint64>(kMeetingSeconds - 300) * 1000;

    double replayed = 0;
    double floor = 0;
    for (auto _ : state) {
        replayed += secondsOf([&] {
            for (const vx::LiveTranscript &transcript : reports) {
                copilot.micHeard(transcript);
                benchmark::DoNotOptimize(copilot.fresh());
                benchmark::DoNotOptimize(copilot.excerpt(card));
            }
        });
        floor += secondsOf([&] {
            for (const vx::LiveTranscript &transcript : reports) {
                auto json = vx::BridgeIn(vx::BridgeIn::LiveTranscript{bridgeSegments(transcript.segments)}).json();
                benchmark::DoNotOptimize(json);
            }
        });
    }
    benchmark::DoNotOptimize(published);
    const double rounds = static_cast<double>(state.iterations());
    state.counters["x_realtime"] = kReplayedSeconds * rounds / replayed;
    state.counters["x_floor"] = replayed / floor;
    state.counters["report_us"] = replayed / (rounds * static_cast<double>(reports.size())) * 1e6;
}

double minimum(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

double maximum(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(BM_MeetingTranscriptAgainstRealTime)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
