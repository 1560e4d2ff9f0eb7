#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vx::json {
class ObjectView;
class Writer;
} // namespace vx::json

namespace vx {

// Where a sticky's window is; the only persistent state of a sticky window.
// The coordinates are points on screen and may be absent; the three flags and
// the stamp are always present.
struct Layout {
    QString noteId;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> w;
    std::optional<double> h;
    bool floating = false;
    bool collapsed = false;
    bool open = false;
    qint64 updatedAt = 0;

    static Layout fromJson(const QJsonObject &object);
    static Layout fromJson(const json::ObjectView &object);
    QJsonObject toJson() const;
    // The fields of toJson, streamed into an open object.
    void writeFields(json::Writer &writer) const;
    bool operator==(const Layout &) const = default;
};

} // namespace vx
