/*
 * Brings typed colour codes into one canonical form and tests whether a text has that form
 * already, with plain character checks and no state.
 */
#include "formatting/hex_input.h"

#include <algorithm>

namespace vx::HexInput {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace

std::optional<QString> normalize(const QString &text)
{
    QString digits = text.trimmed().toUpper();
    if (digits.startsWith(u'#')) {
        digits.remove(0, 1);
    }
    // An empty range passes this test, so empty text or a lone "#" gets through here and is turned
    // down by the lengths below.
    if (!std::all_of(digits.cbegin(), digits.cend(), isHexDigit)) {
        return std::nullopt;
    }
    if (digits.size() == 6) {
        return u'#' + digits;
    }
    if (digits.size() == 3) {
        QString doubled = QStringLiteral("#");
        for (QChar c : digits) {
            doubled += c;
            doubled += c;
        }
        return doubled;
    }
    return std::nullopt;
}

bool isHexColor(const QString &text)
{
    return text.size() == 7 && text.front() == u'#' && std::all_of(text.cbegin() + 1, text.cend(), isHexDigit);
}

} // namespace vx::HexInput
