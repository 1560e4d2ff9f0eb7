/*
 * Builds the cells of the formatting pill, its bar and its sub-pills, as plain values computed
 * from the selection's marks, the block kind, the open sub-pill and the paper colour. The bar
 * turns each layout slot into cells, while a sub-pill is cut into rows that fit the column count
 * of its layout. Small builders shared by both fill in glyph, label, state and action, and most
 * results pass through one last step that supplies a spoken value for active buttons. Nothing is
 * executed here: a cell only carries its action, and toVariant flattens the cell for QML. Apart
 * from constant tables built once, no state is kept between calls.
 */
#include "formatting/pill_cells.h"

#include "style/palette.h"
#include "style/rgb.h"
#include "ui/symbols.h"

#include <QColor>
#include <QCoreApplication>
#include <QHash>

namespace vx {

namespace {

using Glyph = PillCell::Glyph;
using K = PillSlot::Kind;

constexpr int kSemibold = 600;
constexpr int kBold = 700;

// An "ativado" value for an active button that has none of its own.
PillCell finished(PillCell cell)
{
    // A value set earlier wins, so the colour, highlight and block buttons keep reading out their
    // current setting even while their sub-pill is open.
    if (cell.value.isEmpty() && cell.active) {
        cell.value = QCoreApplication::translate("FormattingPill", "ativado");
    }
    return cell;
}

// Symbols the bundled icon set has no drawing for, drawn as text.
QString textStandIn(const QString &symbol)
{
    static const QHash<QString, QString> kTexts{
        {QStringLiteral("at"), QStringLiteral("@")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("</>")},
        {QStringLiteral("text.quote"), QStringLiteral("\u201C")},
        {QStringLiteral("tag"), QStringLiteral("#")},
    };
    // A symbol missing from this table gives an empty string, and its cell then draws no text.
    return kTexts.value(symbol);
}

// A symbol's glyph, or its text stand-in.
void setSymbol(PillCell &cell, const QString &symbol)
{
    cell.symbol = symbol;
    // An empty source is the sign that the icon set has no drawing. The symbol's name stays in the
    // cell in either case; `glyph` tells the view which of the two to draw.
    if (Symbols::source(symbol).isEmpty()) {
        cell.glyph = Glyph::text;
        cell.text = textStandIn(symbol);
        cell.fontSize = 13;
        cell.fontWeight = kSemibold;
    } else {
        cell.glyph = Glyph::symbol;
    }
}

// The common builder for plain icon buttons. It sets no value of its own, so an active one reads
// "ativado" and an inactive one reads nothing.
PillCell symbolCell(QString label, const QString &symbol, bool active, std::optional<PillAction> action)
{
    PillCell cell;
    cell.label = std::move(label);
    setSymbol(cell, symbol);
    cell.active = active;
    cell.action = std::move(action);
    return finished(cell);
}

PillCell divider()
{
    // The default glyph is already the divider and the default action is none, so only the plate
    // has to be switched off.
    PillCell cell;
    cell.plate = false;
    return cell;
}

PillCell markCell(MarkButton mark, const SelectionMarks &marks)
{
    return symbolCell(label(mark), symbol(mark), isOn(mark, marks), PillAction::run(command(mark)));
}

PillCell insertCell(InsertButton insert)
{
    return symbolCell(label(insert), symbol(insert), false, PillAction::run(command(insert)));
}

PillCell atCell()
{
    return symbolCell(QCoreApplication::translate("FormattingPill", "Marcar pessoa ou sticky (@)"), QStringLiteral("at"), false,
                      PillAction::run(FormatCommand::at));
}

// A button that opens a sub-pill. It is active while that sub-pill is the open one, whatever the
// selection holds.
PillCell trigger(PillSub sub, const QString &symbol, const QString &label, const PillCellInput &input)
{
    return symbolCell(label, symbol, input.sub == sub, PillAction::toggle(sub));
}

// The glyph of a block kind: its symbol, or "H1" to "H3" in rounded semibold.
PillCell blockGlyph(PillCell cell, BlockKind kind)
{
    // An empty symbol marks the kinds that are shown by their short label instead. The cell comes
    // in by value with label, state and action already set, and only its glyph fields change here.
    const QString shown = symbol(kind);
    if (shown.isEmpty()) {
        cell.glyph = Glyph::text;
        cell.text = shortLabel(kind);
        cell.fontSize = 12;
        cell.fontWeight = kSemibold;
    } else {
        setSymbol(cell, shown);
    }
    return cell;
}

// Returns a pointer into the palette's own list, so nothing is copied and the entry must not be
// kept beyond that list's life. Null means that no preset has the key, and callers have to test
// for it.
const GradientSwatch *gradientNamed(const QString &key)
{
    for (const GradientSwatch &entry : Palette::highlightGradients()) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

const HighlightSwatch *highlightNamed(const QString &key)
{
    for (const HighlightSwatch &entry : Palette::highlights()) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

// Compares the text exactly, including the case of the digits. Only the light shades count,
// because those are what the preset swatches apply.
bool isPresetLight(const QString &hex)
{
    for (const HighlightSwatch &entry : Palette::highlights()) {
        if (entry.light == hex) {
            return true;
        }
    }
    return false;
}

// The tip colours of the highlighter glyph: one colour, or a gradient's two;
// none for a gradient key that no preset has (the ink then).
void highlighterTip(PillCell &cell, const PillHighlight &highlight)
{
    // Solid colours and custom gradients both carry their colour directly in the value; only a
    // preset gradient holds a key that needs a lookup.
    if (highlight.kind() != PillHighlight::gradient) {
        cell.color = highlight.value();
        return;
    }
    if (const GradientSwatch *entry = gradientNamed(highlight.value())) {
        cell.color = entry->from;
        cell.color2 = entry->to;
    }
}

// Makes the single cell for a slot. A slot that stands for several cells cannot be served here and
// is expanded by bar() before it gets this far.
PillCell barSlot(const PillSlot &slot, PillTier tier, const PillCellInput &input)
{
    switch (slot.kind) {
    case K::mark:
        // A mark slot without a mark becomes a divider rather than reading an empty optional.
        return slot.mark ? markCell(*slot.mark, input.marks) : divider();
    case K::textColor: {
        PillCell cell;
        cell.glyph = Glyph::colorGlyph;
        cell.label = QCoreApplication::translate("FormattingPill", "Cor do texto");
        cell.value = PillCells::colorValue(input.marks);
        cell.active = input.sub == PillSub::color;
        // No colour becomes an empty string, which toVariant reports as `hasColor` false so that
        // the glyph can be drawn faint.
        cell.color = input.marks.color.value_or(QString());
        cell.action = PillAction::toggle(PillSub::color);
        return finished(cell);
    }
    case K::highlight: {
        PillCell cell;
        cell.glyph = Glyph::highlighter;
        cell.label = QCoreApplication::translate("FormattingPill", "Marca-texto");
        cell.value = PillCells::highlightValue(input.marks);
        cell.active = input.sub == PillSub::highlight;
        // This button is wider than its neighbours by a fixed extra, which makes room for the
        // chevron beside the glyph.
        cell.width = PillMetrics::cellWidth(tier) + PillMetrics::kHighlightExtra;
        cell.chevron = true;
        // The pen's tip shows the selection's highlight, and only when there is none does it fall
        // back to the one last applied. The spoken value above does not fall back, so a plain
        // selection reads "sem cor" even while the tip is coloured.
        const std::optional<PillHighlight> shown = PillHighlight::parse(input.marks.highlight);
        if (shown) {
            highlighterTip(cell, *shown);
        } else if (input.lastHighlight) {
            highlighterTip(cell, *input.lastHighlight);
        }
        cell.action = PillAction::toggle(PillSub::highlight);
        return finished(cell);
    }
    case K::at:
        return atCell();
    case K::inserts:
    case K::divider:
        return divider();
    case K::insertMenu:
        return trigger(PillSub::insert, QStringLiteral("plus"), QCoreApplication::translate("FormattingPill", "Inserir"), input);
    case K::checklist:
        // The button works as a switch: on a task list it offers the way back to a plain
        // paragraph, and on any other block it turns the block into a task list. The label changes
        // with it to name what a press will do.
        if (input.block == BlockKind::taskList) {
            return symbolCell(QCoreApplication::translate("FormattingPill", "Tirar checklist"), QStringLiteral("checklist"), true,
                              PillAction::run(FormatCommand::block(BlockKind::paragraph)));
        }
        return symbolCell(QCoreApplication::translate("FormattingPill", "Checklist"), QStringLiteral("checklist"), false,
                          PillAction::run(FormatCommand::block(BlockKind::taskList)));
    case K::block: {
        PillCell cell;
        cell.label = QCoreApplication::translate("FormattingPill", "Bloco");
        cell.value = label(input.block);
        cell.active = input.sub == PillSub::block;
        cell.action = PillAction::toggle(PillSub::block);
        return finished(blockGlyph(cell, input.block));
    }
    case K::moreMenu:
        return trigger(PillSub::more, QStringLiteral("ellipsis"), QCoreApplication::translate("FormattingPill", "Mais formatação"), input);
    }
    return divider();
}

// One row with the "no colour" cell first and then the text swatches that the palette offers for
// this paper, so the choice of swatches depends on `paperHex`.
QList<PillCell> colorRow(const PillCellInput &input)
{
    QList<PillCell> row;
    PillCell none;
    none.glyph = Glyph::noColor;
    none.label = QCoreApplication::translate("FormattingPill", "Sem cor de texto");
    none.active = !input.marks.color.has_value();
    none.action = PillAction::run(FormatCommand::color(std::nullopt));
    row << finished(none);
    // Upper case lets a stored "#ff00aa" match a swatch listed as "#FF00AA". A colour outside the
    // swatches leaves the whole row inactive, since the first cell is active only when there is no
    // colour.
    const QString current = input.marks.color.value_or(QString()).toUpper();
    for (const PaletteColor &entry : Palette::textSwatches(input.paperHex)) {
        PillCell cell;
        cell.glyph = Glyph::inkLetter;
        cell.label = QCoreApplication::translate("FormattingPill", "Cor do texto: ") + entry.name;
        cell.active = input.marks.color.has_value() && current == entry.hex;
        cell.color = entry.hex;
        cell.fontWeight = kBold;
        cell.action = PillAction::run(FormatCommand::color(entry.hex));
        row << finished(cell);
    }
    return row;
}

// Builds the cell for one entry of swatches(), or gives none when its key is not in the palette;
// highlightRows then leaves that cell out. Swatches are drawn without a plate, except for the "no
// highlight" cell, which looks like an ordinary button.
std::optional<PillCell> swatchCell(const PillSwatch &swatch, const PillCellInput &input)
{
    const std::optional<PillHighlight> current = PillHighlight::parse(input.marks.highlight);
    const bool dark = PillCells::isDarkPaper(input.paperHex);
    PillCell cell;
    cell.plate = false;
    switch (swatch.kind) {
    case PillSwatch::Kind::none:
        cell.glyph = Glyph::noColor;
        cell.plate = true;
        cell.label = QCoreApplication::translate("FormattingPill", "Sem marca-texto");
        cell.active = !current;
        cell.action = PillAction::run(FormatCommand::highlight(std::nullopt));
        break;
    case PillSwatch::Kind::solid: {
        const HighlightSwatch *entry = highlightNamed(swatch.key);
        if (!entry) {
            return std::nullopt;
        }
        cell.glyph = Glyph::solidSwatch;
        cell.label = QCoreApplication::translate("FormattingPill", "Marca-texto: ") + entry->name;
        // The light shade serves as the identity of a preset: it is what gets applied and
        // compared. On dark paper only the drawn colour changes to the dark shade, so the same
        // highlight stays active on either paper.
        cell.active = current && current->kind() == PillHighlight::solid && current->value() == entry->light;
        cell.color = dark ? entry->dark : entry->light;
        cell.action = PillAction::run(FormatCommand::highlight(entry->light));
        break;
    }
    case PillSwatch::Kind::ownSolid:
        cell.glyph = Glyph::rainbow;
        cell.label = QCoreApplication::translate("FormattingPill", "Outra cor…");
        // Active only for a solid colour that no preset has, so that this cell and a preset's
        // swatch are not both marked for the same highlight.
        cell.active = current && current->kind() == PillHighlight::solid && !isPresetLight(current->value());
        cell.action = PillAction::ownColor(false);
        break;
    case PillSwatch::Kind::gradient: {
        const GradientSwatch *entry = gradientNamed(swatch.key);
        if (!entry) {
            return std::nullopt;
        }
        cell.glyph = Glyph::gradientSwatch;
        cell.label = QCoreApplication::translate("FormattingPill", "Marca-texto: ") + entry->name;
        cell.active = current && current->kind() == PillHighlight::gradient && current->value() == entry->key;
        cell.color = entry->from;
        cell.color2 = entry->to;
        // A preset gradient is applied by its key behind the prefix "g:", not by its two colours,
        // so the key has to stay stable for the swatch to be found again.
        cell.action = PillAction::run(FormatCommand::highlight(QStringLiteral("g:") + entry->key));
        break;
    }
    case PillSwatch::Kind::ownGradient:
        cell.glyph = Glyph::rainbow;
        cell.circle = true;
        cell.label = QCoreApplication::translate("FormattingPill", "Gradiente de outra cor…");
        cell.active = current && current->kind() == PillHighlight::customGradient;
        cell.action = PillAction::ownColor(true);
        break;
    }
    return finished(cell);
}

// Cuts the fixed swatch order into runs of `cols`. The column count must be positive, as the loop
// advances by it.
QList<QList<PillCell>> highlightRows(int cols, const PillCellInput &input)
{
    QList<QList<PillCell>> rows;
    const QList<PillSwatch> &all = PillCells::swatches();
    for (qsizetype start = 0; start < all.size(); start += cols) {
        QList<PillCell> row;
        const qsizetype end = std::min(start + cols, all.size());
        for (qsizetype i = start; i < end; ++i) {
            // Dividers stand only between two swatches of the same row, so a group that starts a
            // row gets none. They are not counted as columns: with 4 columns and at least two
            // preset colours, the first row is the "none" cell, a divider and three colour
            // swatches, which makes five cells.
            if (i > start && all.at(i).group() != all.at(i - 1).group()) {
                row << divider();
            }
            if (const auto cell = swatchCell(all.at(i), input)) {
                row << *cell;
            }
        }
        rows << row;
    }
    return rows;
}

QList<PillCell> sizeCells(const SelectionMarks &marks)
{
    QList<PillCell> row;
    for (PillTextSize size : kTextSizes) {
        PillCell cell;
        cell.glyph = Glyph::text;
        cell.label = label(size);
        cell.text = glyph(size);
        cell.fontSize = glyphSize(size);
        cell.fontWeight = kBold;
        cell.active = isOn(size, marks);
        cell.action = PillAction::run(command(size));
        row << finished(cell);
    }
    return row;
}

// All weights share the sample text "Aa" and differ in the font weight it is drawn with, which is
// the raw value of the weight itself.
QList<PillCell> weightCells(const SelectionMarks &marks)
{
    QList<PillCell> row;
    for (PillWeight weight : kWeights) {
        PillCell cell;
        cell.glyph = Glyph::text;
        cell.label = label(weight);
        cell.text = QStringLiteral("Aa");
        cell.fontSize = 12.5;
        cell.fontWeight = static_cast<int>(rawValue(weight));
        cell.active = marks.weight == rawValue(weight);
        // Pressing the weight that is already active sends an empty weight, which removes it; any
        // other press sets the new one.
        cell.action = PillAction::run(FormatCommand::weight(cell.active ? std::nullopt
                                                                        : std::optional(rawValue(weight))));
        row << finished(cell);
    }
    return row;
}

// Lays out the block kinds in rows of `cols`, which must be positive, and puts the text sizes and
// weights beneath them. The last row of kinds may be shorter than the others.
QList<QList<PillCell>> blockRows(int cols, const PillCellInput &input)
{
    QList<QList<PillCell>> rows;
    for (std::size_t start = 0; start < kBlockKinds.size(); start += static_cast<std::size_t>(cols)) {
        QList<PillCell> row;
        const std::size_t end = std::min(start + static_cast<std::size_t>(cols), kBlockKinds.size());
        for (std::size_t i = start; i < end; ++i) {
            const BlockKind kind = kBlockKinds.at(i);
            PillCell cell;
            cell.label = label(kind);
            cell.active = input.block == kind;
            cell.action = PillAction::run(FormatCommand::block(kind));
            row << finished(blockGlyph(cell, kind));
        }
        rows << row;
    }
    // From 8 columns on, sizes and weights share a single row with a divider between them; with 7
    // or fewer they take a row each.
    const bool wide = cols > 7;
    if (wide) {
        // The parentheses matter: they join all cells into one list that is then added as one row,
        // whereas the other branch adds each list as a row of its own.
        rows << (sizeCells(input.marks) << divider() << weightCells(input.marks));
    } else {
        rows << sizeCells(input.marks) << weightCells(input.marks);
    }
    return rows;
}

// Shared by the "insert" and "more" sub-pills, so a change here shows in both.
QList<PillCell> codeAndLink(const SelectionMarks &marks)
{
    return {markCell(MarkButton::code, marks), markCell(MarkButton::link, marks)};
}

// Used by the bar as well as by the "insert" and "more" sub-pills.
QList<PillCell> insertRow()
{
    return {insertCell(InsertButton::status), insertCell(InsertButton::date)};
}

} // namespace

// The variants with an own colour belong to the group of their presets, so no divider separates
// them from it.
int PillSwatch::group() const
{
    switch (kind) {
    case Kind::none:
        return 0;
    case Kind::solid:
    case Kind::ownSolid:
        return 1;
    case Kind::gradient:
    case Kind::ownGradient:
        break;
    }
    return 2;
}

namespace PillCells {

// Built once, on the first call, and returned by reference afterwards. The order keeps each group
// in one unbroken run, presets first and the own colour last, so the group changes just twice over
// the whole list.
const QList<PillSwatch> &swatches()
{
    static const QList<PillSwatch> kAll = [] {
        QList<PillSwatch> list{{PillSwatch::Kind::none, {}}};
        for (const HighlightSwatch &entry : Palette::highlights()) {
            list << PillSwatch{PillSwatch::Kind::solid, entry.key};
        }
        list << PillSwatch{PillSwatch::Kind::ownSolid, {}};
        for (const GradientSwatch &entry : Palette::highlightGradients()) {
            list << PillSwatch{PillSwatch::Kind::gradient, entry.key};
        }
        list << PillSwatch{PillSwatch::Kind::ownGradient, {}};
        return list;
    }();
    return kAll;
}

QList<PillCell> bar(PillTier tier, const PillCellInput &input)
{
    QList<PillCell> cells;
    for (const PillSlot &slot : PillMetrics::barSlots(tier)) {
        if (slot.kind == K::inserts) {
            // Appending a list adds its cells one by one, so this slot yields two cells and the
            // positions of the later cells no longer match those of their slots.
            cells << insertRow();
        } else {
            cells << barSlot(slot, tier, input);
        }
    }
    return cells;
}

// Only the highlight and block sub-pills follow the layout's columns; the others have fixed rows.
// "Color" and "insert" give one row each, and "more" gives two: the four marks underline, strike,
// code and link, then "@", status and date.
QList<QList<PillCell>> sub(PillSub sub, const PillMetrics::SubLayout &layout, const PillCellInput &input)
{
    switch (sub) {
    case PillSub::color:
        return {colorRow(input)};
    case PillSub::highlight:
        return highlightRows(layout.cols, input);
    case PillSub::block:
        return blockRows(layout.cols, input);
    case PillSub::insert:
        return {codeAndLink(input.marks) << insertRow()};
    case PillSub::more:
        break;
    }
    QList<PillCell> marks{markCell(MarkButton::underline, input.marks), markCell(MarkButton::strike, input.marks)};
    return {marks << codeAndLink(input.marks), QList<PillCell>{atCell()} << insertRow()};
}

bool isDarkPaper(const QString &paperHex)
{
    // The palette's choice of text colour decides this, by exact comparison, so the swatches agree
    // with the text about which papers are dark.
    return Palette::textColor(paperHex) == QLatin1String("#FFFFFF");
}

QString colorName(const QString &hex)
{
    // The tables are searched in a fixed order, highlights before inks before papers, and the
    // first match gives the name. A colour present in several tables is therefore named after the
    // highlight. The dark shades of the highlights are not looked up.
    const QString upper = hex.toUpper();
    for (const HighlightSwatch &entry : Palette::highlights()) {
        if (entry.light == upper) {
            return entry.name.toLower();
        }
    }
    for (const QList<PaletteColor> *table : {&Palette::inks(), &Palette::all()}) {
        for (const PaletteColor &entry : *table) {
            if (entry.hex == upper) {
                return entry.name.toLower();
            }
        }
    }
    return QCoreApplication::translate("FormattingPill", "personalizada", "A custom color, outside the palette");
}

QString colorValue(const SelectionMarks &marks)
{
    return marks.color ? colorName(*marks.color) : QCoreApplication::translate("FormattingPill", "sem cor");
}

// Follows the same cases as the pen's tip: a gradient key that no preset has reads as "sem cor",
// just as the tip then stays in the ink. Custom gradients get one common name, without their
// colour.
QString highlightValue(const SelectionMarks &marks)
{
    const std::optional<PillHighlight> highlight = PillHighlight::parse(marks.highlight);
    if (!highlight) {
        return QCoreApplication::translate("FormattingPill", "sem cor");
    }
    switch (highlight->kind()) {
    case PillHighlight::solid:
        return colorName(highlight->value());
    case PillHighlight::gradient:
        if (const GradientSwatch *entry = gradientNamed(highlight->value())) {
            return entry->name.toLower();
        }
        return QCoreApplication::translate("FormattingPill", "sem cor");
    case PillHighlight::customGradient:
        break;
    }
    return QCoreApplication::translate("FormattingPill", "gradiente personalizado");
}

QVariantMap toVariant(const PillCell &cell, int index)
{
    // A colour that is no "#RRGGBB" is drawn in a warm yellow.
    const auto shown = [](const QString &hex) {
        // The length test comes first so that only a text of seven characters is parsed. An empty
        // colour ends up yellow too, which is why `hasColor` and `hasColor2` are passed along: the
        // view needs them to tell a missing colour from a real one.
        const std::optional<RGB> rgb = hex.size() == 7 ? RGB::fromHex(hex) : std::nullopt;
        return rgb ? QColor(hex) : QColor::fromRgbF(1, 0.9, 0.5);
    };
    // The names are picked by the numeric value of PillCell::Glyph, so both lists must keep the
    // same order and length: `noColor` is enumerator 5 and finds the sixth name. A new glyph needs
    // its name at the same position, and an index past the end makes at() throw.
    static constexpr std::array<const char *, 10> kGlyphs{"divider",  "symbol",      "text",
                                                          "colorGlyph", "inkLetter", "noColor",
                                                          "highlighter", "solidSwatch", "gradientSwatch",
                                                          "rainbow"};
    return {
        {QStringLiteral("index"), index},
        {QStringLiteral("glyph"), QString::fromLatin1(kGlyphs.at(static_cast<std::size_t>(cell.glyph)))},
        {QStringLiteral("label"), cell.label},
        {QStringLiteral("value"), cell.value},
        {QStringLiteral("active"), cell.active},
        {QStringLiteral("plate"), cell.plate},
        {QStringLiteral("fixedWidth"), cell.width},
        {QStringLiteral("symbol"), cell.symbol},
        {QStringLiteral("text"), cell.text},
        {QStringLiteral("fontSize"), cell.fontSize},
        {QStringLiteral("fontWeight"), cell.fontWeight},
        {QStringLiteral("color"), shown(cell.color)},
        {QStringLiteral("hasColor"), !cell.color.isEmpty()},
        {QStringLiteral("color2"), shown(cell.color2)},
        {QStringLiteral("hasColor2"), !cell.color2.isEmpty()},
        {QStringLiteral("circle"), cell.circle},
        {QStringLiteral("chevron"), cell.chevron},
    };
}

} // namespace PillCells

} // namespace vx
