// The command palette over 10,000 catalogue titles, a query typed letter by
// letter: each letter assigns the query and reads the sections, as the card
// does. The floor is fzf in filter mode on the same 10,000 lines, one run per
// letter, less its start-up (the same run on a one-line input), timed in the
// same iteration. "x_fzf" is the palette's time over fzf's; "fzf_top10_in_ours"
// and "fzf_top10_in_our_top10" count how many of fzf's first ten lines for the
// whole query the palette lists (in its 50, in its first ten). The
// repetitions' median, min and max are the figures to read.

#include "library/command_palette_model.h"
#include "seconds_of.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kTitles = 10'000;
const QString kQuery = QStringLiteral("orcamento");

// Titles as people write them: a few words of the same small vocabulary,
// accents, numbers; every title different.
QStringList titles()
{
    static const QStringList words{"Orçamento", "reforma", "Reunião", "Lista", "compras", "plano", "Ideias",
                                   "Viagem", "obra", "cozinha", "Ata", "semana", "contas", "mercado",
                                   "Cronograma", "equipe", "Projeto", "notas", "banheiro", "orçar"};
    std::mt19937 random(11);
    QStringList out;
    for (int i = 0; i < kTitles; ++i) {
        const int count = 2 + static_cast<int>(random() % 3);
        QStringList title;
        for (int w = 0; w < count; ++w) {
            title.append(words[random() % words.size()]);
        }
        title.append(QString::number(i));
        out.append(title.join(u' '));
    }
    return out;
}

QList<vx::PaletteEntry> catalog(const QStringList &titles)
{
    QList<vx::PaletteEntry> out;
    for (int i = 0; i < titles.size(); ++i) {
        out.append({titles[i], std::nullopt, vx::PaletteEntry::Target::of(vx::TabItem::sticky(QString::number(i))),
                    QStringLiteral("yellow"), std::nullopt});
    }
    return out;
}

// fzf in filter mode on a file of lines: its matches, best first.
QStringList fzf(const QString &lines, const QString &query)
{
    QProcess process;
    process.setStandardInputFile(lines);
    process.start(QStringLiteral("fzf"), {QStringLiteral("--filter"), query});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

struct Fixture {
    QTemporaryDir dir;
    QString all;
    QString one;
    QStringList titles = ::titles();
    QList<vx::PaletteEntry> entries = catalog(titles);

    Fixture()
    {
        all = dir.filePath(QStringLiteral("titles.txt"));
        one = dir.filePath(QStringLiteral("one.txt"));
        QFile file(all);
        file.open(QIODevice::WriteOnly);
        file.write((titles.join(u'\n') + u'\n').toUtf8());
        QFile single(one);
        single.open(QIODevice::WriteOnly);
        single.write((titles.first() + u'\n').toUtf8());
    }
};

void BM_TypedQueryAgainstFzf(benchmark::State &state)
{
    static const Fixture fixture;
    if (QStandardPaths::findExecutable(QStringLiteral("fzf")).isEmpty()) {
        state.SkipWithError("fzf is not installed (scripts/setup installs it)");
        return;
    }
    double ours = 0;
    double floor = 0;
    QStringList ourTitles;
    for (auto _ : state) {
        vx::CommandPaletteModel model(vx::CommandPaletteModel::Mode::open, fixture.entries, {}, nullptr,
                                      vx::SearchScope::all());
        ours += secondsOf([&] {
            for (qsizetype typed = 1; typed <= kQuery.size(); ++typed) {
                model.setQuery(kQuery.left(typed));
                benchmark::DoNotOptimize(model.sections().data());
            }
        });
        for (qsizetype typed = 1; typed <= kQuery.size(); ++typed) {
            const QString prefix = kQuery.left(typed);
            floor += secondsOf([&] { benchmark::DoNotOptimize(fzf(fixture.all, prefix).size()); });
            floor -= secondsOf([&] { benchmark::DoNotOptimize(fzf(fixture.one, prefix).size()); });
        }
        ourTitles.clear();
        for (const vx::PaletteEntry &entry : model.sections().first().entries) {
            ourTitles.append(entry.title);
        }
    }
    const QStringList theirs = fzf(fixture.all, kQuery).first(10);
    int inOurs = 0;
    int inOurTop = 0;
    for (const QString &title : theirs) {
        inOurs += ourTitles.contains(title) ? 1 : 0;
        inOurTop += ourTitles.first(std::min<qsizetype>(10, ourTitles.size())).contains(title) ? 1 : 0;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["x_fzf"] = ours / floor;
    state.counters["ours_ms"] = ours / iterations * 1000;
    state.counters["fzf_ms"] = floor / iterations * 1000;
    state.counters["fzf_top10_in_ours"] = inOurs;
    state.counters["fzf_top10_in_our_top10"] = inOurTop;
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

BENCHMARK(BM_TypedQueryAgainstFzf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
