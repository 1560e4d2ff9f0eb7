#pragma once

#include "library/tab_item.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace vx {

// One row of the library, as the sidebar draws it: rows follow one another
// in a flat list, indented by depth.
struct LibraryRow {
    struct Style {
        enum class Kind { section, item, summary, aggregate, description, allStickies };
        Kind kind = Kind::item;
        // A section's numeral ("IV"); empty for the other kinds.
        QString numeral;

        static Style section(QString numeral) { return {Kind::section, std::move(numeral)}; }
        bool operator==(const Style &) const = default;
    };

    // A row's identity in lists, selection and inline renaming. Rows of one
    // item differ by being pinned or not, top-level or nested, by their slot,
    // and by the project whose outline lists them: two projects may list one
    // aggregate sticky.
    struct ID {
        TabItem item;
        bool pinned = false;
        // "child" below the top level, none at the top.
        std::optional<QString> parent;
        std::optional<QString> slot;
        std::optional<QString> project;
        bool operator==(const ID &) const = default;
    };

    // What the row stands for, opens and drags.
    TabItem item;
    QString title;
    int depth = 0;
    // "PROJETO" or "BOARD", translated; none for the other rows.
    std::optional<QString> kindLabel;
    bool expandable = false;
    bool expanded = false;
    // A sticky's colour value, for note rows of stickies and aggregate rows.
    std::optional<QString> color;
    bool pinned = false;
    Style style;
    // What opening or closing the row adds to or takes from the expanded
    // keys: a folder id, "agg:" and an aggregate's note id, or "all:" and a
    // folder id.
    std::optional<QString> expandKey;
    // Tells apart rows of one item that are not the item itself: "summary",
    // "all", "description", or "section" and a heading's index.
    std::optional<QString> slot;
    // The project whose outline lists the row; none at the top level.
    std::optional<QString> project;

    ID id() const
    {
        return {item, pinned, depth > 0 ? std::optional<QString>(QStringLiteral("child")) : std::nullopt, slot,
                project};
    }
    bool operator==(const LibraryRow &) const = default;
};

inline size_t qHash(const LibraryRow::ID &id, size_t seed = 0)
{
    return qHashMulti(seed, id.item, id.pinned, id.parent.value_or(QString()), id.slot.value_or(QString()),
                      id.project.value_or(QString()));
}

} // namespace vx
