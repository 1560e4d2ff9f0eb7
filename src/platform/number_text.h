#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace vx {

// A whole piece of text as a decimal integer: an optional sign ("+", and "-"
// when `allowNegative`) followed by ASCII digits only, without overflow.
std::optional<qint64> parseInteger(QStringView text, bool allowNegative);

} // namespace vx
