#pragma once

#include <QString>

#include <optional>

namespace vx::HexInput {

// A typed colour code as "#RRGGBB" in upper case: white space around it is
// ignored, one leading "#" is optional, and three digits stand for six
// ("F0A" is "#FF00AA"). Anything else gives none.
std::optional<QString> normalize(const QString &text);

// Whether `text` already is a colour in the form the pickers produce: "#"
// and six hexadecimal digits, in either case.
bool isHexColor(const QString &text);

} // namespace vx::HexInput
