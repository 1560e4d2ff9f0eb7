#pragma once

#include "stores/notes_cache.h"
#include "stores/notes_store.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "checked_cache_writer.h"
#include "fake_service.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vx::test {

// A notes store on virtual time over the in-memory service, with its cache
// file in a temporary directory, written at once when the store asks (and
// each write checked to hold the store's notes as they are). New notes get
// ids "n01", "n02", ...
struct NotesFixture : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>(clock);
    QTemporaryDir dir;
    std::unique_ptr<NotesStore> store;
    int nextId = 0;
    int notesSignals = 0;
    int foldersSignals = 0;
    std::vector<QString> removed;
    std::vector<QString> windowsEnded;

    QString cacheFile() const { return dir.filePath(QStringLiteral("data/Vellumix/notes.json")); }

    struct Options {
        bool cache = true;
        bool api = true;
    };

    void make() { make(Options{}); }
    void make(Options options)
    {
        store.reset();
        NotesStore::Services services;
        if (options.api) {
            services = {service, service, service};
        }
        store = std::make_unique<NotesStore>(
            services, clock, options.cache ? std::optional<QString>(cacheFile()) : std::nullopt, nullptr,
            [this] { return QStringLiteral("n%1").arg(++nextId, 2, 10, QLatin1Char('0')); });
        store->useCacheWriter(std::make_shared<CheckedCacheWriter>([this] { return store.get(); }));
        QObject::connect(store.get(), &NotesStore::notesChanged, [this] { ++notesSignals; });
        QObject::connect(store.get(), &NotesStore::foldersChanged, [this] { ++foldersSignals; });
        store->onRemoved = [this](const QString &id, NotesStore::RemovalReason) { removed.push_back(id); };
        QObject::connect(store.get(), &NotesStore::undoWindowEnded, [this](const QString &id) { windowsEnded.push_back(id); });
    }

    // Starts over: no store, no cache file, a new service.
    void fresh()
    {
        store.reset();
        QFile::remove(cacheFile());
        service = std::make_shared<FakeService>(clock);
    }

    // A note the service holds, stamped `stamp`.
    Note onService(const QString &id, qint64 stamp = 1000)
    {
        Note note = FakeService::serviceNote(id, stamp);
        service->noteRecords.insert(id, note);
        return note;
    }

    // A store that has loaded these notes from the service.
    void loaded(const QStringList &ids)
    {
        for (const QString &id : ids) {
            onService(id);
        }
        start(store->load());
        service->calls.clear();
    }

    void upsert(const Note &note) { store->apply(NoteEvent{NoteEvent::Upsert{note}}); }

    const NotesStore::NoteState &state(const QString &id) const { return store->notes().find(id).value(); }
    const Note &noteOf(const QString &id) const { return state(id).note; }

    std::optional<NotesCache> cacheOnDisk() const { return NotesCache::read(cacheFile()); }

    void writeCache(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(cacheFile()).absolutePath());
        QFile file(cacheFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace vx::test
