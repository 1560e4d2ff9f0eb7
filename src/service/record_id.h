#pragma once

#include <QString>

namespace vx {

// The shape of an id that may go into a service path or a deep link when it
// comes from outside (a link, an editor page): 1 to 80 characters, each an
// ASCII letter or digit, "_" or "-".
bool isRecordID(const QString &text);

} // namespace vx
