// The notes store with 10,000 notes: a full load into an empty store, a load
// merged into a loaded one, and writing and restoring the cache file. Each is
// timed in turns with its floor, the same work done the plainest way (parsing
// the bytes, serialising a JSON tree of the same content), and reports the
// ratio of the two medians ("x_floor") with the spread of one round's ratio.
// The cache's write and restore also run for 1,000 and 100,000 notes, to show
// how they grow with the account.

#include "platform/clock.h"
#include "platform/file_writer.h"
#include "platform/json.h"
#include "platform/paths.h"
#include "seconds_of.h"
#include "stores/notes_cache.h"
#include "stores/notes_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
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

// Takes the bytes and writes nothing: what the main thread pays for a write.
class DiscardingWriter final : public vx::FileWriter {
public:
    void write(const QString &, QByteArray bytes) override { benchmark::DoNotOptimize(bytes.size()); }
    void remove(const QString &) override {}
    void wait() override {}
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
QByteArray listBytes(qint64 stamp, int count = kNotes)
{
    QJsonArray notes;
    for (int i = 0; i < count; ++i) {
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
        co_return vx::NotesAPI::decodeList(bytes);
    }
    QCoro::Task<vx::Note> createNote(NewNote) override { throw vx::APIError::offline(); }
    QCoro::Task<vx::Note> patch(QString, Patch) override { throw vx::APIError::offline(); }
    QCoro::Task<vx::Layout> putLayout(QString, vx::Layout) override { throw vx::APIError::offline(); }
    QCoro::Task<> deleteNote(QString) override { throw vx::APIError::offline(); }
    QCoro::Task<> setTitle(QString, QString) override { throw vx::APIError::offline(); }
    QCoro::Task<vx::Note> markViewed(QString) override { throw vx::APIError::offline(); }
};


constexpr int kRounds = 9;
// Fewer rounds for the largest stores, where one round takes seconds.
int roundsFor(int64_t notes)
{
    return notes > kNotes ? 5 : kRounds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `floor` (the same work done the plainest way) and `work` in turns,
// kRounds times each, and reports the ratio of their medians ("x_floor"),
// the smallest and largest ratio of one round, both medians in ms, and the
// fastest and slowest of our rounds.
// `prepare` runs untimed before each timed run.
template <typename Prepare, typename Floor, typename Work>
void againstFloor(benchmark::State &state, Prepare prepare, Floor floor, Work work, int rounds = kRounds)
{
    for (auto _ : state) {
        std::vector<double> floors;
        std::vector<double> ours;
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            prepare();
            const double floorSeconds = secondsOf(floor);
            prepare();
            const double ourSeconds = secondsOf(work);
            floors.push_back(floorSeconds);
            ours.push_back(ourSeconds);
            ratios.push_back(ourSeconds / floorSeconds);
        }
        state.SetIterationTime(median(ours));
        state.counters["x_floor"] = median(ours) / median(floors);
        state.counters["x_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["x_max"] = *std::max_element(ratios.begin(), ratios.end());
        state.counters["floor_ms"] = median(floors) * 1000;
        state.counters["ours_ms"] = median(ours) * 1000;
        state.counters["ours_min_ms"] = *std::min_element(ours.begin(), ours.end()) * 1000;
        state.counters["ours_max_ms"] = *std::max_element(ours.begin(), ours.end()) * 1000;
    }
}

void waitFor(QCoro::Task<> task)
{
    // Every answer of the substitutes is ready at once, so the task has
    // finished when it returns.
    benchmark::DoNotOptimize(task.isReady());
}

void nothing() {}

// The store's loads against parsing the list's bytes.
void BM_LoadIntoEmptyStore(benchmark::State &state)
{
    auto clock = std::make_shared<StillClock>();
    auto service = std::make_shared<ListService>();
    service->bytes = listBytes(1000);
    std::unique_ptr<vx::NotesStore> store;
    againstFloor(
        state, [&] { store = std::make_unique<vx::NotesStore>(vx::NotesStore::Services{service, nullptr, nullptr}, clock, std::nullopt); },
        [&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(service->bytes)); },
        [&] { waitFor(store->load()); });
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
    againstFloor(
        state,
        [&] {
            // Alternate so that every load changes every note.
            service->bytes = (flip = !flip) ? newer : older;
        },
        [&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(service->bytes)); },
        [&] { waitFor(store.load()); });
}

// A store holding 10,000 notes with its cache file, and the same content as
// a JSON tree for the floors.
struct CacheScene {
    QTemporaryDir dir;
    std::shared_ptr<StillClock> clock = std::make_shared<StillClock>();
    std::shared_ptr<ListService> service = std::make_shared<ListService>();
    std::unique_ptr<vx::NotesStore> store;
    QJsonDocument tree;
    int edits = 0;

    explicit CacheScene(int count = kNotes)
    {
        service->bytes = listBytes(1000, count);
        store = std::make_unique<vx::NotesStore>(vx::NotesStore::Services{service, nullptr, nullptr}, clock, path());
        waitFor(store->load());
        store->saveNow();
        tree = QJsonDocument(vx::NotesCache::read(path())->toJson());
    }
    QString path() const { return dir.filePath("notes.json"); }
    // One note's text changes, as a keystroke's preview would.
    void editOne() { store->setPreview(store->notes().begin().key(), QStringLiteral("edição %1").arg(++edits), true); }
};

// What the main thread pays for a write after one note changed (the
// encoding; the disk is the writer thread's), against a bare serialisation of
// a tree of the same content.
void BM_WriteCacheOneChanged(benchmark::State &state)
{
    CacheScene scene(static_cast<int>(state.range(0)));
    scene.store->useCacheWriter(std::make_shared<DiscardingWriter>());
    againstFloor(
        state, [&] { scene.editOne(); }, [&] { benchmark::DoNotOptimize(scene.tree.toJson(QJsonDocument::Compact)); },
        [&] { scene.store->saveNow(); }, roundsFor(state.range(0)));
}

// Every note encoded afresh, against the same bare serialisation.
void BM_EncodeCacheEveryNote(benchmark::State &state)
{
    CacheScene scene;
    const std::optional<vx::NotesCache> cache = vx::NotesCache::read(scene.path());
    againstFloor(
        state, nothing, [&] { benchmark::DoNotOptimize(scene.tree.toJson(QJsonDocument::Compact)); },
        [&] { benchmark::DoNotOptimize(cache->encode()); });
}

// The whole write with the disk (atomic, with its sync), against a bare
// serialisation written the same way.
void BM_WriteCacheToDisk(benchmark::State &state)
{
    CacheScene scene;
    const QString plain = scene.dir.filePath("plain.json");
    againstFloor(
        state, [&] { scene.editOne(); },
        [&] { vx::writeFileAtomically(plain, scene.tree.toJson(QJsonDocument::Compact)); },
        [&] { scene.store->saveNow(); });
}

// A store restored from the file at start, against reading the file and
// parsing its bytes.
void BM_RestoreCache(benchmark::State &state)
{
    CacheScene scene(static_cast<int>(state.range(0)));
    scene.store.reset();
    const QString path = scene.path();
    againstFloor(
        state, nothing,
        [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(QJsonDocument::fromJson(file.readAll()));
        },
        [&] {
            vx::NotesStore restored({}, scene.clock, path);
            benchmark::DoNotOptimize(restored.notes().size());
        },
        roundsFor(state.range(0)));
}

} // namespace

BENCHMARK(BM_LoadIntoEmptyStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMergedIntoLoadedStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// The cache's write and restore for 1,000, 10,000 and 100,000 notes: with
// near-linear growth the ratios to their floors stay about the same.
BENCHMARK(BM_WriteCacheOneChanged)->Arg(1'000)->Arg(kNotes)->Arg(100'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeCacheEveryNote)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCacheToDisk)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreCache)->Arg(1'000)->Arg(kNotes)->Arg(100'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
