#pragma once

#include <QString>

namespace vx {

// Whether the whole text is a key of an uploaded file:
// "u/<user>/<uuid>.<extension>", the user 1 to 64 of A-Z a-z 0-9 "_" "-", the
// uuid in its 8-4-4-4-12 hexadecimal form (either case), the extension one of
// png jpg jpeg gif webp heic mp4 mov pdf shared.pdf (lower case only).
bool isValidImageKey(const QString &key);

} // namespace vx
