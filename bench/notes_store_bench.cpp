// The notes store with 10,000 notes: a full load into an empty store, a load
// merged into a loaded one, and writing and restoring the cache file. Each
// reports its time as a ratio ("x_parse") to parsing the same JSON bytes
// alone, measured in the same run.

#include "platform/clock.h"
#include "platform/json.h"
#include "seconds_of.h"
#include "stores/notes_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kNotes = 10'000;

// Time stands still and nothing scheduled ever runs: the benchmark drives
// the store by hand.
class StillClock final : public vx::Clock {
public:
    vx::Millis now() const override { return vx::Millis(0); }
    qint64 wallMillis() const override { return 1'700'000'000'000; }
    int schedule(vx::Millis, std::function<void()>) override { return ++m_next; }
    void unschedule(int) override {}

private:
    int m_next = 0;
};

QJsonObject noteJson(int index, qint64 stamp)
{
    const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
    return QJsonObject{
        {"id", id},
        {"color", "yellow"},
        {"font", "sans"},
        {"fontSize", 15},
        {"translucent", false},
        {"preview", QStringLiteral("Lista de compras %1\n[ ] pão\n[x] café\nligar para a Ana").arg(index)},
        {"updatedAt", stamp},
        {"contentUpdatedAt", stamp},
        {"role", "owner"},
        {"members", QJsonArray{QJsonObject{{"userId", "u1"}, {"name", "Bia"}, {"email", "bia@example.test"},
                                           {"role", "owner"}}}},
        {"invites", QJsonArray{}},
        {"layout", QJsonObject{{"noteId", id}, {"x", 100 + index % 800}, {"y", 80 + index % 600}, {"w", 280},
                               {"h", 240}, {"floating", false}, {"collapsed", false}, {"open", index % 50 == 0},
                               {"updatedAt", stamp}}},
        {"createdAt", stamp},
        {"kind", "note"},
    };
}

// The body of GET notes with every note of the account.
QByteArray listBytes(qint64 stamp)
{
    QJsonArray notes;
    for (int i = 0; i < kNotes; ++i) {
        notes.append(noteJson(i, stamp));
    }
    return QJsonDocument(QJsonObject{{"notes", notes}}).toJson(QJsonDocument::Compact);
}

// Answers the list by decoding the bytes, as the REST client would.
class ListService final : public vx::NotesAPI {
public:
    QByteArray bytes;

    QCoro::Task<QList<vx::Note>> notes() override
    {
        co_return vx::json::requiredList<vx::Note>(vx::json::parseObject(bytes), "notes");
    }
    QCoro::Task<vx::Note> createNote(NewNote) override { throw vx::APIError::offline(); }
    QCoro::Task<vx::Note> patch(QString, Patch) override { throw vx::APIError::offline(); }
    QCoro::Task<vx::Layout> putLayout(QString, vx::Layout) override { throw vx::APIError::offline(); }
    QCoro::Task<> deleteNote(QString) override { throw vx::APIError::offline(); }
    QCoro::Task<> setTitle(QString, QString) override { throw vx::APIError::offline(); }
    QCoro::Task<vx::Note> markViewed(QString) override { throw vx::APIError::offline(); }
};

// The baseline: parsing the list's bytes into a JSON document, best of a few.
double parseSeconds()
{
    static const double seconds = [] {
        const QByteArray bytes = listBytes(1000);
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            best = std::min(best, secondsOf([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes)); }));
        }
        return best;
    }();
    return seconds;
}

// Runs `work` once per iteration and reports its mean time against the
// baseline.
template <typename Work>
void measured(benchmark::State &state, Work work)
{
    double total = 0;
    for (auto _ : state) {
        total += work(state);
    }
    state.counters["x_parse"] = total / static_cast<double>(state.iterations()) / parseSeconds();
}

void waitFor(QCoro::Task<> task)
{
    // Every answer of the substitutes is ready at once, so the task has
    // finished when it returns.
    benchmark::DoNotOptimize(task.isReady());
}

void BM_ParseListBytes(benchmark::State &state)
{
    const QByteArray bytes = listBytes(1000);
    measured(state, [&](benchmark::State &) {
        return secondsOf([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes)); });
    });
}

void BM_LoadIntoEmptyStore(benchmark::State &state)
{
    auto clock = std::make_shared<StillClock>();
    auto service = std::make_shared<ListService>();
    service->bytes = listBytes(1000);
    measured(state, [&](benchmark::State &s) {
        s.PauseTiming();
        vx::NotesStore store({service, nullptr, nullptr}, clock, std::nullopt);
        s.ResumeTiming();
        return secondsOf([&] { waitFor(store.load()); });
    });
}

void BM_LoadMergedIntoLoadedStore(benchmark::State &state)
{
    auto clock = std::make_shared<StillClock>();
    auto service = std::make_shared<ListService>();
    service->bytes = listBytes(1000);
    vx::NotesStore store({service, nullptr, nullptr}, clock, std::nullopt);
    waitFor(store.load());
    const QByteArray older = listBytes(1000);
    const QByteArray newer = listBytes(2000);
    bool flip = false;
    measured(state, [&](benchmark::State &) {
        // Alternate so that every load changes every note.
        service->bytes = (flip = !flip) ? newer : older;
        return secondsOf([&] { waitFor(store.load()); });
    });
}

void BM_WriteCache(benchmark::State &state)
{
    QTemporaryDir dir;
    auto clock = std::make_shared<StillClock>();
    auto service = std::make_shared<ListService>();
    service->bytes = listBytes(1000);
    vx::NotesStore store({service, nullptr, nullptr}, clock, dir.filePath("notes.json"));
    waitFor(store.load());
    measured(state, [&](benchmark::State &) { return secondsOf([&] { store.saveNow(); }); });
}

void BM_RestoreCache(benchmark::State &state)
{
    QTemporaryDir dir;
    auto clock = std::make_shared<StillClock>();
    auto service = std::make_shared<ListService>();
    service->bytes = listBytes(1000);
    {
        vx::NotesStore store({service, nullptr, nullptr}, clock, dir.filePath("notes.json"));
        waitFor(store.load());
        store.saveNow();
    }
    measured(state, [&](benchmark::State &) {
        return secondsOf([&] {
            vx::NotesStore restored({}, clock, dir.filePath("notes.json"));
            benchmark::DoNotOptimize(restored.notes().size());
        });
    });
}

} // namespace

BENCHMARK(BM_ParseListBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIntoEmptyStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMergedIntoLoadedStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreCache)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
