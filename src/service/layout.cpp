#include "service/layout.h"

#include "platform/json.h"

namespace vx {

Layout Layout::fromJson(const QJsonObject &object)
{
    Layout layout;
    layout.noteId = json::required<QString>(object, "noteId");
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

QJsonObject Layout::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "x", x);
    json::put(object, "y", y);
    json::put(object, "w", w);
    json::put(object, "h", h);
    json::put(object, "floating", floating);
    json::put(object, "collapsed", collapsed);
    json::put(object, "open", open);
    json::put(object, "updatedAt", updatedAt);
    return object;
}

} // namespace vx
