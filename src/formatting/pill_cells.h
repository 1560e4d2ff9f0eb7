#pragma once

#include "editor/pill_highlight.h"
#include "formatting/pill_metrics.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vx {

// What pressing a pill button does.
struct PillAction {
    enum class Kind { run, toggle, ownColor };

    Kind kind = Kind::run;
    std::optional<FormatCommand> command;
    PillSub sub = PillSub::color;
    // For `ownColor`: the custom gradient rather than a solid colour.
    bool gradient = false;

    static PillAction run(FormatCommand command) { return {Kind::run, std::move(command), PillSub::color, false}; }
    static PillAction toggle(PillSub sub) { return {Kind::toggle, std::nullopt, sub, false}; }
    static PillAction ownColor(bool gradient) { return {Kind::ownColor, std::nullopt, PillSub::color, gradient}; }

    bool operator==(const PillAction &) const = default;
};

// One cell of the pill bar or of a sub-pill, as the views draw it: what it
// shows, says and does. Dividers take no width and do nothing.
struct PillCell {
    enum class Glyph {
        divider,
        symbol,     // `symbol`
        text,       // `text` at `fontSize` and `fontWeight`
        colorGlyph, // "A" over a bar of `color` (none: faint)
        inkLetter,  // "A" in `color`
        noColor,
        highlighter, // pen with a tip of `color` (to `color2` for a gradient; none: the ink)
        solidSwatch,
        gradientSwatch,
        rainbow, // `circle` for the gradient variant
    };

    Glyph glyph = Glyph::divider;
    QString label;
    // What assistive technology reads as the value ("ativado" for an active
    // button without a value of its own).
    QString value;
    bool active = false;
    bool plate = true;
    // A fixed width; 0 for the cell's.
    double width = 0;
    QString symbol;
    QString text;
    double fontSize = 14;
    int fontWeight = 400;
    QString color;
    QString color2;
    bool circle = false;
    // The highlight button's small chevron beside its glyph.
    bool chevron = false;
    std::optional<PillAction> action;

    bool operator==(const PillCell &) const = default;
};

// What the cells depend on.
struct PillCellInput {
    SelectionMarks marks;
    BlockKind block = BlockKind::paragraph;
    std::optional<PillSub> sub;
    QString paperHex;
    // The highlight last applied from the pill (always set by the model).
    std::optional<PillHighlight> lastHighlight;

    bool operator==(const PillCellInput &) const = default;
};

// One highlight cell of the highlight sub-pill, in its fixed order.
struct PillSwatch {
    enum class Kind { none, solid, ownSolid, gradient, ownGradient };
    Kind kind = Kind::none;
    QString key;

    // 0 for none, 1 for the colours, 2 for the gradients: a divider stands
    // where the group changes within a row.
    int group() const;
    bool operator==(const PillSwatch &) const = default;
};

namespace PillCells {

// The bar's cells for a tier, left to right.
QList<PillCell> bar(PillTier tier, const PillCellInput &input);
// A sub-pill's rows for its grid.
QList<QList<PillCell>> sub(PillSub sub, const PillMetrics::SubLayout &layout, const PillCellInput &input);
const QList<PillSwatch> &swatches();
// The paper is dark: white text reads on it.
bool isDarkPaper(const QString &paperHex);

// The accessible names of colours: a highlight, an ink, a paper, or "personalizada".
QString colorName(const QString &hex);
QString colorValue(const SelectionMarks &marks);
QString highlightValue(const SelectionMarks &marks);

// A cell as QML reads it, with its position among the cells it was made with.
QVariantMap toVariant(const PillCell &cell, int index);

} // namespace PillCells

} // namespace vx
