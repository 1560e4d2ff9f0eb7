#pragma once

#include <QByteArray>
#include <QJsonValue>

namespace vx::json {

// The compact text of any JSON value, a string or number included. Stored
// forms whose members come in a fixed order are put together from these.
QByteArray compactValue(const QJsonValue &value);

} // namespace vx::json
