/*
 * Turns block kinds into their wire names and back, with one table for both directions so that the
 * two cannot disagree.
 */
#include "editor/block_kind.h"

#include "platform/enum_table.h"

namespace vx {

namespace {

// The size is written out, so a tenth kind needs both a row here and a 10 in the type.
constexpr EnumTable<BlockKind, 9> kRawValues{{
    {BlockKind::paragraph, QLatin1StringView("paragraph")},
    {BlockKind::heading1, QLatin1StringView("heading1")},
    {BlockKind::heading2, QLatin1StringView("heading2")},
    {BlockKind::heading3, QLatin1StringView("heading3")},
    {BlockKind::bulletList, QLatin1StringView("bulletList")},
    {BlockKind::orderedList, QLatin1StringView("orderedList")},
    {BlockKind::taskList, QLatin1StringView("taskList")},
    {BlockKind::blockquote, QLatin1StringView("blockquote")},
    {BlockKind::details, QLatin1StringView("details")},
}};

} // namespace

QString rawValue(BlockKind kind)
{
    return nameIn(kRawValues, kind);
}

std::optional<BlockKind> blockKindFromRaw(const QString &raw)
{
    return valueIn(kRawValues, raw);
}

} // namespace vx
