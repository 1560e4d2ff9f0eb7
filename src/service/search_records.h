#pragma once

#include "service/activity_records.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

// Where a content search looks: one board, one project or everything.
struct SearchScope {
    enum class Kind { board, folder, all };
    Kind kind = Kind::all;
    QString id;

    static SearchScope board(QString id) { return {Kind::board, std::move(id)}; }
    static SearchScope folder(QString id) { return {Kind::folder, std::move(id)}; }
    static SearchScope all() { return {}; }
    bool operator==(const SearchScope &) const = default;
};

inline size_t qHash(const SearchScope &scope, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(scope.kind), scope.id);
}

// A piece of a hit's snippet: the text of a match (marked) or the text
// between matches.
struct SnippetPart {
    QString text;
    bool marked = false;
    bool operator==(const SnippetPart &) const = default;
};

// One hit of the service's full-text search.
struct SearchResult {
    std::optional<QString> noteId;
    // Absent means "note"; "board", "project", anything else a sticky.
    std::optional<QString> kind;
    QString title;
    std::optional<QString> color;
    std::optional<ActivityItem::FolderRef> folder;
    std::optional<QString> snippet;
    // Half-open ranges of UTF-16 code units into the snippet, as sent.
    QList<QList<qint64>> matches;
    std::optional<QString> blockId;

    bool operator==(const SearchResult &) const = default;

    // The snippet cut at the usable matches, in order: a range is used when
    // it has two numbers, starts at or after the end of the previous one used,
    // is not empty and ends inside the snippet; others are skipped whole. A
    // range that cuts a surrogate pair gives replacement characters.
    QList<SnippetPart> snippetParts() const;

    static SearchResult fromJson(const QJsonObject &object);
};

// The search endpoint's answer; one result that does not decode fails it.
struct SearchResponse {
    QList<SearchResult> results;
    static SearchResponse fromJson(const QJsonObject &object);
};

} // namespace vx
