#pragma once

#include "platform/file_writer.h"
#include "platform/paths.h"
#include "stores/notes_cache.h"
#include "stores/notes_store.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace vx::test {

// Does each write and remove at once, on the caller's thread, and checks
// that the notes in each cache file the store asks to write are exactly the
// notes it holds at that moment: a write that copies a note's bytes from the
// last one must never miss a change of that note.
class CheckedCacheWriter final : public FileWriter {
public:
    // `store` answers the store whose writes these are (none: nothing to
    // check).
    explicit CheckedCacheWriter(std::function<const NotesStore *()> store) : m_store(std::move(store)) {}

    void write(const QString &path, QByteArray bytes) override
    {
        if (const NotesStore *store = m_store ? m_store() : nullptr) {
            check(*store, bytes);
        }
        writeFileAtomically(path, bytes);
    }
    void remove(const QString &path) override { QFile::remove(path); }
    void wait() override {}

private:
    static void check(const NotesStore &store, const QByteArray &bytes)
    {
        const std::optional<NotesCache> written = NotesCache::decode(bytes);
        ASSERT_TRUE(written.has_value()) << "the cache file's bytes do not read";
        QStringList wrong;
        auto held = store.notes().cbegin();
        for (const Note &note : written->notes) {
            if (held == store.notes().cend() || held.key() != note.id || !(held->note == note)) {
                wrong.append(note.id);
            }
            if (held != store.notes().cend()) {
                ++held;
            }
        }
        EXPECT_EQ(written->notes.size(), store.notes().size());
        EXPECT_TRUE(wrong.isEmpty()) << "written unlike the store: " << qPrintable(wrong.join(QLatin1String(", ")));
    }

    std::function<const NotesStore *()> m_store;
};

} // namespace vx::test
