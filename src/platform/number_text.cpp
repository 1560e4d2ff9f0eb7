#include "platform/number_text.h"

#include <limits>

namespace vx {

std::optional<qint64> parseInteger(QStringView text, bool allowNegative)
{
    bool negative = false;
    if (text.startsWith(u'+') || (allowNegative && text.startsWith(u'-'))) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace vx
