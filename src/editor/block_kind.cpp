#include "editor/block_kind.h"

#include <array>
#include <utility>

namespace vx {

namespace {

constexpr std::array<std::pair<BlockKind, const char *>, 9> kRawValues{{
    {BlockKind::paragraph, "paragraph"},
    {BlockKind::heading1, "heading1"},
    {BlockKind::heading2, "heading2"},
    {BlockKind::heading3, "heading3"},
    {BlockKind::bulletList, "bulletList"},
    {BlockKind::orderedList, "orderedList"},
    {BlockKind::taskList, "taskList"},
    {BlockKind::blockquote, "blockquote"},
    {BlockKind::details, "details"},
}};

} // namespace

QString rawValue(BlockKind kind)
{
    for (const auto &[value, raw] : kRawValues) {
        if (value == kind) {
            return QString::fromLatin1(raw);
        }
    }
    return {};
}

std::optional<BlockKind> blockKindFromRaw(const QString &raw)
{
    for (const auto &[value, text] : kRawValues) {
        if (raw == QLatin1String(text)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace vx
