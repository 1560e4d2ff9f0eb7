#include "service/record_id.h"

#include <algorithm>

namespace vx {

namespace {
constexpr qsizetype kMaxIDLength = 80;
}

bool isRecordID(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxIDLength) {
        return false;
    }
    // Every allowed character is one ASCII code unit, so counting code units
    // counts what the user sees: anything else fails the character test.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
               c == u'-';
    });
}

} // namespace vx
