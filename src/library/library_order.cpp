/*
 * Decides the listing order of notes and projects, and stores that choice as a small JSON text.
 * Each record is first reduced to an Entry holding its text, time and id. permutation() sorts
 * indices over these entries and sorted() then copies the records in that sequence, while
 * notesBefore() and foldersBefore() compare a single pair by the same rules.
 */
#include "library/library_order.h"

#include "library/library_tree.h"
#include "platform/json.h"
#include "platform/json_text.h"
#include "platform/text_order.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace vx {

namespace {

// The keys' stored names, in the order of the cases.
constexpr std::array<const char *, 3> kKeyNames{"name", "edited", "created"};

// Whether l goes before r once their texts (or times) compared as `order`
// (negative: l's is smaller or earlier).
bool before(const LibraryOrder &orderBy, int order, const QString &lId, const QString &rId)
{
    // With order -1, l goes first when ascending and r goes first when descending.
    if (order != 0) {
        return orderBy.ascending ? order < 0 : order > 0;
    }
    return lId < rId;
}

// For times 200 and 100 the result is -1, so 200 is listed first when ascending.
int timeOrder(qint64 l, qint64 r)
{
    // Ascending means newest first: the later time counts as the smaller.
    return l > r ? -1 : (l < r ? 1 : 0);
}

bool entryBefore(const LibraryOrder &order, const LibraryOrder::Entry &l, const LibraryOrder::Entry &r)
{
    if (order.key == LibraryOrder::Key::name) {
        return before(order, NaturalOrder::current().compare(l.text, r.text), l.id, r.id);
    }
    return before(order, timeOrder(l.time, r.time), l.id, r.id);
}

template <typename Record>
QList<Record> sortedRecords(const LibraryOrder &order, const QList<Record> &records)
{
    // Sorting indices instead of records means each record is copied just once, into its final
    // place.
    QList<LibraryOrder::Entry> entries;
    entries.reserve(records.size());
    for (const Record &record : records) {
        entries.append(order.entry(record));
    }
    QList<Record> sorted;
    sorted.reserve(records.size());
    for (const qsizetype index : order.permutation(entries)) {
        sorted.append(records[index]);
    }
    return sorted;
}

} // namespace

QString LibraryOrder::rawValue(Key key)
{
    // The enum value is the index into kKeyNames, so the names and the cases of Key must be kept
    // in the same order.
    return QLatin1String(kKeyNames[static_cast<std::size_t>(key)]);
}

std::optional<LibraryOrder::Key> LibraryOrder::keyFromRaw(QStringView raw)
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (raw == QLatin1String(kKeyNames[i])) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

// Falls back to the default as a whole: a missing text, an unknown key name or a decoding error
// never yields a half-read order.
LibraryOrder LibraryOrder::load(const Defaults &defaults)
{
    const auto stored = defaults.stringValue(QLatin1String(kDefaultsKey));
    if (!stored) {
        return {};
    }
    try {
        const QJsonObject object = json::parseObject(stored->toUtf8());
        const auto key = keyFromRaw(json::required<QString>(object, "key"));
        if (!key) {
            return {};
        }
        return LibraryOrder{*key, json::required<bool>(object, "ascending")};
    } catch (const json::DecodeError &) {
        return {};
    }
}

// Written by hand because QJsonObject sorts its members by name and would put "ascending" before
// "key". The default order becomes {"key":"name","ascending":true}.
void LibraryOrder::save(Defaults &defaults) const
{
    // Members in the order of the fields, as the stored form has them.
    const QByteArray text = "{\"key\":" + json::compactValue(rawValue(key)) + ",\"ascending\":"
        + json::compactValue(ascending) + '}';
    defaults.setString(QLatin1String(kDefaultsKey), QString::fromUtf8(text));
}

LibraryOrder::Entry LibraryOrder::entry(const Note &note) const
{
    switch (key) {
    case Key::name:
        return {LibraryTree::title(note), 0, note.id};
    case Key::edited:
        return {{}, note.contentUpdatedAt, note.id};
    case Key::created:
        return {{}, note.createdAt, note.id};
    }
    return {};
}

LibraryOrder::Entry LibraryOrder::entry(const Folder &folder) const
{
    // The time is filled in for every key, but a sort by name does not read it.
    return {key == Key::name ? folder.name : QString(), folder.updatedAt, folder.id};
}

bool LibraryOrder::notesBefore(const Note &l, const Note &r) const
{
    return entryBefore(*this, entry(l), entry(r));
}

bool LibraryOrder::foldersBefore(const Folder &l, const Folder &r) const
{
    return entryBefore(*this, entry(l), entry(r));
}

// The result holds positions in the input: for the names B, A, C in ascending order it is 1, 0, 2.
// Callers rely on this to index lists that run parallel to the entries.
QList<qsizetype> LibraryOrder::permutation(const QList<Entry> &entries) const
{
    QList<qsizetype> indices(entries.size());
    std::iota(indices.begin(), indices.end(), 0);
    // Times compare cheaply, so only the order by name needs collation keys.
    if (key != Key::name) {
        std::stable_sort(indices.begin(), indices.end(), [&](qsizetype l, qsizetype r) {
            return entryBefore(*this, entries[l], entries[r]);
        });
        return indices;
    }
    // Collation keys compare like the collator does, without collating the
    // same text again at every comparison.
    const NaturalOrder &collator = NaturalOrder::current();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const Entry &each : entries) {
        keys.push_back(collator.sortKey(each.text));
    }
    // keys runs parallel to entries, so one index reaches both the key and the id that settles a
    // tie.
    std::stable_sort(indices.begin(), indices.end(), [&](qsizetype l, qsizetype r) {
        return before(*this, keys[l].compare(keys[r]), entries[l].id, entries[r].id);
    });
    return indices;
}

QList<Note> LibraryOrder::sorted(const QList<Note> &notes) const
{
    return sortedRecords(*this, notes);
}

QList<Folder> LibraryOrder::sorted(const QList<Folder> &folders) const
{
    return sortedRecords(*this, folders);
}

} // namespace vx
