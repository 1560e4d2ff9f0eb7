// The library's files pane for 10,000 notes in 200 projects, 50 of them
// open: LibraryTree::rows against the plainest way to put the same notes in
// the same order, a stable sort of all 10,000 by the order's own comparator,
// timed in the same iteration. "x_plain_sort" is rows over that sort;
// "x_keyed_sort" is rows over the order's own sort of all 10,000 notes,
// which reads each title once and compares collation keys. The repetitions'
// median, min and max are the figures to read.

#include "library/library_tree.h"
#include "seconds_of.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kProjects = 200;
constexpr int kNotesPerProject = 50;
constexpr int kOpenProjects = 50;

struct Library {
    QList<vx::Note> notes;
    QList<vx::Folder> folders;
    QSet<QString> expanded;
    vx::LibraryTree::Trees trees;
};

// Every fourth project has two aggregate stickies with a loaded outline;
// the others list their notes directly. Titles share words and numbers so
// that the natural order has work to do.
Library library()
{
    static const QStringList words{"Reunião", "Lista", "Orçamento", "plano", "Ideias", "Compras", "Viagem", "obra"};
    Library built;
    std::mt19937 random(7);
    for (int p = 0; p < kProjects; ++p) {
        vx::Folder folder;
        folder.id = QStringLiteral("p%1").arg(p, 3, 10, QLatin1Char('0'));
        folder.name = QStringLiteral("%1 %2").arg(words[p % words.size()]).arg(p);
        folder.updatedAt = 1'700'000'000'000 + random() % 1'000'000;
        const bool withAggregates = p % 4 == 0;
        vx::ProjectAggregates tree;
        for (int n = 0; n < kNotesPerProject; ++n) {
            vx::Note note;
            note.id = QStringLiteral("%1-n%2").arg(folder.id).arg(n, 3, 10, QLatin1Char('0'));
            note.folderId = folder.id;
            note.color = QStringLiteral("yellow");
            note.preview = QStringLiteral("%1 %2\n[ ] pão\n[x] café\nligar para a Ana")
                               .arg(words[random() % words.size()])
                               .arg(random() % 500);
            note.contentUpdatedAt = 1'700'000'000'000 + random() % 1'000'000;
            note.createdAt = note.contentUpdatedAt - 1000;
            if (withAggregates && n < 2) {
                folder.aggregateNoteIds.append(note.id);
                vx::ProjectAggregateRow row;
                row.noteId = note.id;
                row.outline = {{QStringLiteral("Contexto"), 2}, {QStringLiteral("Decisões"), 2}};
                tree.aggregates.append(row);
            }
            built.notes.append(note);
        }
        if (withAggregates) {
            built.trees.insert(folder.id, tree);
        }
        if (p < kOpenProjects) {
            built.expanded.insert(folder.id);
            built.expanded.insert(QStringLiteral("all:") + folder.id);
        }
        built.folders.append(folder);
    }
    std::shuffle(built.notes.begin(), built.notes.end(), random);
    std::shuffle(built.folders.begin(), built.folders.end(), random);
    return built;
}

void BM_RowsAgainstPlainSort(benchmark::State &state)
{
    static const Library fixture = library();
    const vx::LibraryOrder order{static_cast<vx::LibraryOrder::Key>(state.range(0)), true};
    double rows = 0;
    double plain = 0;
    double keyed = 0;
    qsizetype rowCount = 0;
    for (auto _ : state) {
        rows += secondsOf([&] {
            const auto built =
                vx::LibraryTree::rows(fixture.notes, fixture.folders, order, fixture.expanded, {}, fixture.trees);
            rowCount = built.size();
            benchmark::DoNotOptimize(built.data());
        });
        plain += secondsOf([&] {
            QList<vx::Note> sorted = fixture.notes;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [&order](const vx::Note &l, const vx::Note &r) { return order.notesBefore(l, r); });
            benchmark::DoNotOptimize(sorted.data());
        });
        keyed += secondsOf([&] {
            const QList<vx::Note> sorted = order.sorted(fixture.notes);
            benchmark::DoNotOptimize(sorted.data());
        });
    }
    state.counters["x_plain_sort"] = rows / plain;
    state.counters["x_keyed_sort"] = rows / keyed;
    state.counters["rows"] = static_cast<double>(rowCount);
    state.counters["rows_ms"] = rows / static_cast<double>(state.iterations()) * 1000;
    state.counters["sort_ms"] = plain / static_cast<double>(state.iterations()) * 1000;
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

BENCHMARK(BM_RowsAgainstPlainSort)
    ->ArgName("key")
    ->Arg(static_cast<int>(vx::LibraryOrder::Key::name))
    ->Arg(static_cast<int>(vx::LibraryOrder::Key::edited))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
