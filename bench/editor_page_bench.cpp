// Time per keystroke in the editor page with a note of 2,000 blocks, as a
// ratio ("x_plain") to the same editor without the page's plugins and
// reports, both typed into in the same page run (bench/editor_page/).

#include "page_bench_main.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

void keystrokeIn2000Blocks(benchmark::State &state)
{
    for (auto _ : state) {
        const auto result = pageResult(state, {900, 900}, QStringLiteral("#FFE680"), QStringLiteral(VX_BENCH_PAGE_DIR));
        if (!result) {
            return;
        }
        state.SetIterationTime(result->value(QStringLiteral("oursMs")).toDouble() / 1000.0);
        state.counters["x_plain"] = result->value(QStringLiteral("ratio")).toDouble();
        state.counters["ours_ms"] = result->value(QStringLiteral("oursMs")).toDouble();
        state.counters["plain_ms"] = result->value(QStringLiteral("baselineMs")).toDouble();
        state.counters["preview_ms"] = result->value(QStringLiteral("reportMs")).toDouble();
        state.counters["blocks"] = result->value(QStringLiteral("blocks")).toDouble();
    }
}
BENCHMARK(keystrokeIn2000Blocks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runPageBenchmarks(argc, argv);
}
