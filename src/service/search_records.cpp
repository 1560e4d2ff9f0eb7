/*
 * Decodes the answer of a content search and cuts a hit's snippet into plain and marked pieces.
 * Decoding checks the match ranges for type alone and keeps them as sent; whether a range fits the
 * snippet is settled later, when the pieces are asked for. A wrong type therefore fails the
 * decoding, while a bad offset costs one highlight.
 */
#include "service/search_records.h"

#include "platform/json.h"


#include <algorithm>

namespace vx {

namespace {

// UTF-16 code units back to text; a lone surrogate becomes U+FFFD.
QString repaired(QStringView units)
{
    QString text;
    text.reserve(units.size());
    for (qsizetype i = 0; i < units.size(); ++i) {
        const QChar unit = units[i];
        // The pair test needs a following unit, so a high half at the end of a piece counts as
        // alone. For a letter and an emoji (three units), the range 0 to 2 gives the letter and
        // U+FFFD, and the rest another U+FFFD.
        if (unit.isHighSurrogate() && i + 1 < units.size() && units[i + 1].isLowSurrogate()) {
            text.append(unit);
            text.append(units[++i]);
        } else if (unit.isSurrogate()) {
            text.append(QChar::ReplacementCharacter);
        } else {
            text.append(unit);
        }
    }
    return text;
}

QList<QList<qint64>> matchesOf(const QJsonObject &object)
{
    QList<QList<qint64>> ranges;
    const auto array = json::optional<QJsonArray>(object, "matches");
    if (!array) {
        return ranges;
    }
    for (const QJsonValue &element : *array) {
        if (!element.isArray()) {
            json::fail("matches", "holds something that is not an array");
        }
        QList<qint64> range;
        for (const QJsonValue &number : element.toArray()) {
            const auto value = json::Codec<qint64>::read(number);
            if (!value) {
                // Must not return, since the value is dereferenced right after.
                json::fail("matches", "holds something that is not an integer");
            }
            range.append(*value);
        }
        ranges.append(range);
    }
    return ranges;
}

} // namespace

QList<SnippetPart> SearchResult::snippetParts() const
{
    QList<SnippetPart> parts;
    if (!snippet || snippet->isEmpty()) {
        return parts;
    }
    const QStringView units(*snippet);
    const qint64 count = units.size();
    QList<QList<qint64>> ranges = matches;
    // An empty range sorts as if it started at 0, because its length is checked later. Ranges with
    // equal starts keep the order sent, so the first usable one wins.
    std::stable_sort(ranges.begin(), ranges.end(), [](const QList<qint64> &a, const QList<qint64> &b) {
        return a.value(0, 0) < b.value(0, 0);
    });
    qint64 cursor = 0;
    for (const QList<qint64> &range : ranges) {
        if (range.size() != 2) {
            continue;
        }
        const qint64 start = range[0];
        const qint64 end = range[1];
        // The cursor starts at 0, so this also drops negative starts. With 10 units and ranges
        // 2-5, 4-7 and 7-9, the second is skipped (4 < 5), giving 0-2 plain, 2-5 marked, 5-7
        // plain, 7-9 marked, 9-10 plain.
        if (start < cursor || start >= end || end > count) {
            continue;
        }
        if (cursor < start) {
            parts.append({repaired(units.mid(cursor, start - cursor)), false});
        }
        parts.append({repaired(units.mid(start, end - start)), true});
        cursor = end;
    }
    if (cursor < count) {
        parts.append({repaired(units.mid(cursor)), false});
    }
    return parts;
}

SearchResult SearchResult::fromJson(const QJsonObject &object)
{
    SearchResult result;
    result.noteId = json::optional<QString>(object, "noteId");
    result.kind = json::optional<QString>(object, "kind");
    result.title = json::required<QString>(object, "title");
    result.color = json::optional<QString>(object, "color");
    result.folder = json::optionalRecord<ActivityItem::FolderRef>(object, "folder");
    result.snippet = json::optional<QString>(object, "snippet");
    result.matches = matchesOf(object);
    result.blockId = json::optional<QString>(object, "blockId");
    return result;
}

SearchResponse SearchResponse::fromJson(const QJsonObject &object)
{
    return {json::requiredList<SearchResult>(object, "results")};
}

} // namespace vx
