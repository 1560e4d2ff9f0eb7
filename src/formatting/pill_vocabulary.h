#pragma once

#include "editor/block_kind.h"
#include "editor/editor_selection.h"
#include "editor/format_command.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace vx {

// The words the formatting pill is built from: which sub-pill can be open,
// the inline mark and insert buttons, text sizes and weights, and the names
// of the block kinds. Labels are looked up in the translations on every read.
class PillVocabulary : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enum holder")

public:
    // The sub-pill that can be open in place of the bar.
    enum class Sub { color, highlight, block, insert, more };
    Q_ENUM(Sub)
};

using PillSub = PillVocabulary::Sub;

// The case name; exact letter case, any other text is no sub-pill.
QString rawValue(PillSub sub);
std::optional<PillSub> pillSubFromRaw(const QString &raw);

// An inline mark the pill toggles.
enum class MarkButton { bold, italic, underline, strike, code, link };

// The mark button of one of the six mark commands; none for any other.
std::optional<MarkButton> markButtonFor(const FormatCommand &command);
QString label(MarkButton mark);
QString symbol(MarkButton mark);
FormatCommand command(MarkButton mark);
bool isOn(MarkButton mark, const SelectionMarks &marks);

// What the pill inserts at the selection.
enum class InsertButton { status, date };
inline constexpr std::array<InsertButton, 2> kInsertButtons{InsertButton::status, InsertButton::date};
QString label(InsertButton insert);
QString symbol(InsertButton insert);
FormatCommand command(InsertButton insert);

// The block's text sizes; "M" is the page's normal size.
enum class PillTextSize { small, medium, large, extraLarge };
inline constexpr std::array<PillTextSize, 4> kTextSizes{PillTextSize::small, PillTextSize::medium,
                                                        PillTextSize::large, PillTextSize::extraLarge};
QString rawValue(PillTextSize size);
std::optional<PillTextSize> pillTextSizeFromRaw(const QString &raw);
// `fontSize` with the raw value; the normal size sends no value.
FormatCommand command(PillTextSize size);
// The selection's size mark, or "M" without one, is this size.
bool isOn(PillTextSize size, const SelectionMarks &marks);
QString label(PillTextSize size);
QString glyph(PillTextSize size);
double glyphSize(PillTextSize size);

// The text weights: 300, 500 and 700.
enum class PillWeight { light, medium, bold };
inline constexpr std::array<PillWeight, 3> kWeights{PillWeight::light, PillWeight::medium, PillWeight::bold};
qint64 rawValue(PillWeight weight);
std::optional<PillWeight> pillWeightFromRaw(qint64 raw);
QString label(PillWeight weight);

inline constexpr std::array<BlockKind, 9> kBlockKinds{
    BlockKind::paragraph,   BlockKind::heading1, BlockKind::heading2,   BlockKind::heading3, BlockKind::bulletList,
    BlockKind::orderedList, BlockKind::taskList, BlockKind::blockquote, BlockKind::details};
// The display name of a block kind ("Texto", "Título 1"...).
QString label(BlockKind kind);
// "H1" to "H3" for the headings, empty for the others.
QString shortLabel(BlockKind kind);
// The symbol a block kind's button shows; empty for the headings, which show their short label.
QString symbol(BlockKind kind);

} // namespace vx
