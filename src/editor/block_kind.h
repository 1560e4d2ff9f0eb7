#pragma once

#include <QString>

#include <optional>

namespace vx {

// The kind of block that holds the editor's selection; travels as its raw
// value (the case name) in both directions.
enum class BlockKind {
    paragraph,
    heading1,
    heading2,
    heading3,
    bulletList,
    orderedList,
    taskList,
    blockquote,
    details,
};

QString rawValue(BlockKind kind);
// Exact letter case; any other string is no kind.
std::optional<BlockKind> blockKindFromRaw(const QString &raw);

} // namespace vx
