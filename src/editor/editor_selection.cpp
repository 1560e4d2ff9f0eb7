/*
 * Decodes the page's JSON into plain value structs, with strictness chosen key by key. Decoding
 * checks only presence and type; whether a rectangle makes geometric sense is a separate question,
 * put to isWellFormed.
 */
#include "editor/editor_selection.h"

#include "platform/json.h"

#include <cmath>

namespace vx {

BridgeRect BridgeRect::fromJson(const QJsonObject &object)
{
    // Values fill the fields by position, so this order must follow the declaration x, y, w, h.
    return {
        json::required<double>(object, "x"),
        json::required<double>(object, "y"),
        json::required<double>(object, "w"),
        json::required<double>(object, "h"),
    };
}

bool BridgeRect::isWellFormed() const
{
    // A zero width or height passes, as for a bare caret; negative x and y pass too.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0;
}

SelectionMarks SelectionMarks::fromJson(const QJsonObject &object)
{
    SelectionMarks marks;
    marks.bold = json::defaulted<bool>(object, "bold", false);
    marks.italic = json::defaulted<bool>(object, "italic", false);
    marks.underline = json::defaulted<bool>(object, "underline", false);
    marks.strike = json::defaulted<bool>(object, "strike", false);
    marks.code = json::defaulted<bool>(object, "code", false);
    marks.link = json::defaulted<bool>(object, "link", false);
    marks.color = json::optional<QString>(object, "color");
    marks.highlight = json::optional<QString>(object, "highlight");
    marks.weight = json::lenientOptional<qint64>(object, "weight");
    marks.size = json::lenientOptional<QString>(object, "size");
    return marks;
}

ListSort ListSort::fromJson(const QJsonObject &object)
{
    // Also positional: swapping the two would still compile, both being bool.
    return {json::defaulted<bool>(object, "status", false), json::defaulted<bool>(object, "person", false)};
}

} // namespace vx
