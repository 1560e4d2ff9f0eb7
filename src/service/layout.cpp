/*
 * Converts a window layout to and from JSON with one reader template and one writer template. The
 * tree form (QJsonObject) and the streamed form (ObjectView and Writer) therefore share the same
 * keys, and the public methods only choose the form. A field added to one template has to be added
 * to the other, or a round trip loses it.
 */
#include "service/layout.h"

#include "platform/json.h"
#include "platform/json_stream.h"

namespace vx {

namespace {

template <typename Object>
Layout readLayout(const Object &object)
{
    Layout layout;
    layout.noteId = json::required<QString>(object, "noteId");
    // The four coordinates are read independently, so a layout may carry a position without a
    // size. Callers have to test each one before using it.
    layout.x = json::optional<double>(object, "x");
    layout.y = json::optional<double>(object, "y");
    layout.w = json::optional<double>(object, "w");
    layout.h = json::optional<double>(object, "h");
    layout.floating = json::required<bool>(object, "floating");
    layout.collapsed = json::required<bool>(object, "collapsed");
    layout.open = json::required<bool>(object, "open");
    layout.updatedAt = json::required<qint64>(object, "updatedAt");
    return layout;
}

template <typename Sink>
void writeLayout(const Layout &layout, Sink &sink)
{
    json::put(sink, "noteId", layout.noteId);
    json::put(sink, "x", layout.x);
    json::put(sink, "y", layout.y);
    json::put(sink, "w", layout.w);
    json::put(sink, "h", layout.h);
    json::put(sink, "floating", layout.floating);
    json::put(sink, "collapsed", layout.collapsed);
    json::put(sink, "open", layout.open);
    json::put(sink, "updatedAt", layout.updatedAt);
}

} // namespace

Layout Layout::fromJson(const QJsonObject &object)
{
    return readLayout(object);
}

Layout Layout::fromJson(const json::ObjectView &object)
{
    return readLayout(object);
}

QJsonObject Layout::toJson() const
{
    QJsonObject object;
    writeLayout(*this, object);
    return object;
}

void Layout::writeFields(json::Writer &writer) const
{
    writeLayout(*this, writer);
}

} // namespace vx
