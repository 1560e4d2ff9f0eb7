// Time per step of a drag on a board of 2,000 nodes, as a ratio ("x_floor",
// the median of the rounds, with "x_min" and "x_max") to the same drag on a
// board of 20, both in the same page run (bench/board_drag/).

#include "page_bench_main.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

void dragAmong2000Nodes(benchmark::State &state)
{
    for (auto _ : state) {
        const auto result = pageResult(state, {900, 700}, QStringLiteral("#F5F5F7"), QStringLiteral(VX_BENCH_PAGE_DIR));
        if (!result) {
            return;
        }
        state.SetIterationTime(result->value(QStringLiteral("oursMs")).toDouble() / 1000.0);
        state.counters["x_floor"] = result->value(QStringLiteral("ratio")).toDouble();
        state.counters["x_min"] = result->value(QStringLiteral("ratioMin")).toDouble();
        state.counters["x_max"] = result->value(QStringLiteral("ratioMax")).toDouble();
        state.counters["ours_ms"] = result->value(QStringLiteral("oursMs")).toDouble();
        state.counters["floor_ms"] = result->value(QStringLiteral("baselineMs")).toDouble();
        state.counters["nodes"] = result->value(QStringLiteral("nodes")).toDouble();
        state.counters["rounds"] = result->value(QStringLiteral("rounds")).toDouble();
    }
}
BENCHMARK(dragAmong2000Nodes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runPageBenchmarks(argc, argv);
}
