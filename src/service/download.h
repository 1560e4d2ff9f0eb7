#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vx {

// A file as the service sent it: the body untouched and the answer's
// "Content-Type" exactly as written (parameters included), or none when the
// answer named no type.
struct Download {
    QByteArray bytes;
    std::optional<QString> contentType;

    bool operator==(const Download &) const = default;
};

} // namespace vx
