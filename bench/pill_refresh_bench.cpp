// The formatting pill during a drag over text: for each selection report the
// page sends (a rectangle that grows word by word, marks that change now and
// then), decoding the message and refreshing the pill, against decoding the
// same message alone, timed in the same iteration. "x_decode" is the ratio;
// the repetitions' median, min and max are the figures to read.

#include "editor/bridge_out.h"
#include "formatting/recent_colors.h"
#include "formatting/selection_pill_controller.h"
#include "platform/clock.h"
#include "seconds_of.h"

#include "support/memory_defaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kReports = 400;

// The sticky's scene: a 460 × 380 paper with the page below its bar.
class BenchHost final : public vx::PillHost {
public:
    QSizeF canvasSize() const override { return {460, 380}; }
    std::optional<vx::PillPageGeometry> pageGeometry() const override
    {
        return vx::PillPageGeometry{1, {0, 36}, {0, 36, 460, 344}};
    }
    void refocusPage() override {}
};

QList<QByteArray> reports()
{
    QList<QByteArray> all;
    for (int i = 0; i < kReports; ++i) {
        const int line = i / 40;
        QJsonObject marks{{"bold", (i / 50) % 2 == 1}, {"italic", false}};
        if (i % 100 > 70) {
            marks.insert("highlight", "#FFEE8A");
        }
        const QJsonObject message{
            {"v", 1},
            {"type", "selection"},
            {"rect", QJsonObject{{"x", 20}, {"y", 40 + line * 22}, {"w", 8 + (i % 40) * 9}, {"h", 20 + line * 22}}},
            {"marks", marks},
            {"block", line % 3 == 0 ? "paragraph" : "bulletList"},
        };
        all << QJsonDocument(message).toJson(QJsonDocument::Compact);
    }
    return all;
}

void BM_PillRefreshAgainstDecoding(benchmark::State &state)
{
    static const QList<QByteArray> messages = reports();
    const std::shared_ptr<vx::Clock> clock = vx::Clock::live();
    vx::test::MemoryDefaults defaults;
    vx::RecentColors recents(defaults);
    vx::SelectionPillController pill(*clock, recents, [] { return false; });
    pill.setHost(std::make_unique<BenchHost>());
    pill.setEnabled(true);
    double refreshed = 0;
    double decoded = 0;
    for (auto _ : state) {
        refreshed += secondsOf([&] {
            for (const QByteArray &bytes : messages) {
                const auto message = vx::BridgeOut::decode(bytes);
                if (const auto *report = message ? message->as<vx::BridgeOut::Selection>() : nullptr) {
                    pill.setLast(report->selection);
                }
            }
            benchmark::DoNotOptimize(pill.model()->frame());
        });
        decoded += secondsOf([&] {
            for (const QByteArray &bytes : messages) {
                auto message = vx::BridgeOut::decode(bytes);
                benchmark::DoNotOptimize(message);
            }
        });
    }
    state.counters["x_decode"] = refreshed / decoded;
    state.counters["report_us"] = refreshed / static_cast<double>(state.iterations() * kReports) * 1e6;
    state.counters["decode_us"] = decoded / static_cast<double>(state.iterations() * kReports) * 1e6;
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

BENCHMARK(BM_PillRefreshAgainstDecoding)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
