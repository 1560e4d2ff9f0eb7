#pragma once

#include "platform/defaults.h"
#include "service/folder.h"
#include "service/note.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

// The order in which the library lists projects, boards and stickies.
struct LibraryOrder {
    // What the library sorts by. Notes by name compare their display
    // titles, projects their names; by edit notes compare the content's last
    // change and projects their last update, which also stands in for a
    // project's creation.
    enum class Key { name, edited, created };

    static constexpr auto kDefaultsKey = "mainWindow.order";

    Key key = Key::name;
    // By name: A to Z. By time: newest first.
    bool ascending = true;

    bool operator==(const LibraryOrder &) const = default;

    static QString rawValue(Key key);
    static std::optional<Key> keyFromRaw(QStringView raw);

    // The order stored under "mainWindow.order", or the default (by name, A
    // to Z) when nothing readable is stored there.
    static LibraryOrder load(const Defaults &defaults);
    // Stores {"key":…,"ascending":…} under "mainWindow.order".
    void save(Defaults &defaults) const;

    // Whether `l` goes before `r`. Equal texts or times go by id, smaller
    // first whatever the direction; the sorts are stable, so equal ids keep
    // their order.
    bool notesBefore(const Note &l, const Note &r) const;
    bool foldersBefore(const Folder &l, const Folder &r) const;

    // The notes or projects in this order (stable).
    QList<Note> sorted(const QList<Note> &notes) const;
    QList<Folder> sorted(const QList<Folder> &folders) const;

    // What the order reads of one note or project: its text (a note's
    // display title, a project's name), its time for this key, its id.
    struct Entry {
        QString text;
        qint64 time = 0;
        QString id;
    };
    Entry entry(const Note &note) const;
    Entry entry(const Folder &folder) const;
    // The indices of `entries` in this order: a stable sort that reads each
    // text once.
    QList<qsizetype> permutation(const QList<Entry> &entries) const;
};

} // namespace vx
