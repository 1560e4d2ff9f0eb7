/*
 * Maps each choice the pill offers to what surrounds it: the text and symbol shown on its button,
 * the command sent when it is pressed, and the test that lights it from the selection's marks. The
 * mapping functions are free functions overloaded on the enum type and keep no state. Raw values
 * are the fixed spellings used for lookups and commands, while labels and glyphs are translated
 * text for display only, so the two must not be mixed. Parsing a raw value runs the forward
 * mapping over the candidates, which keeps both directions in step.
 */
#include "formatting/pill_vocabulary.h"

#include "style/app_shortcuts.h"

#include <QCoreApplication>

namespace vx {

namespace {

using Editor = AppShortcuts::EditorCommand;

// A button's name with the chord the page answers, as this desktop writes it.
QString withKeys(const QString &name, Editor command)
{
    // Both arguments are put in by one arg call, so a percent sign followed by a digit inside the
    // name or the chord is not taken for a placeholder.
    return QStringLiteral("%1 (%2)").arg(name, AppShortcuts::text(AppShortcuts::editorKeys(command)));
}

// Both tables are indexed by the enum's numeric value, so their order must follow PillSub and
// PillTextSize. Reordering an enum without its table would silently swap names.
constexpr std::array<const char *, 5> kSubNames{"color", "highlight", "block", "insert", "more"};
constexpr std::array<const char *, 4> kSizeRaw{"S", "M", "L", "XL"};

} // namespace

QString rawValue(PillSub sub)
{
    return QString::fromLatin1(kSubNames.at(static_cast<std::size_t>(sub)));
}

// The position found in the table is the enum value itself: "block" is at index 2 and becomes
// PillSub::block. "Block" matches nothing and gives none.
std::optional<PillSub> pillSubFromRaw(const QString &raw)
{
    for (std::size_t i = 0; i < kSubNames.size(); ++i) {
        if (raw == QLatin1String(kSubNames.at(i))) {
            return static_cast<PillSub>(i);
        }
    }
    return std::nullopt;
}

std::optional<MarkButton> markButtonFor(const FormatCommand &command)
{
    // A command that carries a value is turned away before any comparison, as the mark buttons
    // stand for plain toggles.
    if (command.value()) {
        return std::nullopt;
    }
    for (MarkButton mark : {MarkButton::bold, MarkButton::italic, MarkButton::underline, MarkButton::strike,
                            MarkButton::code, MarkButton::link}) {
        // The vx:: qualifier is needed because the parameter named command hides the function.
        // Going through that function means the pairs of button and command are written down once.
        if (vx::command(mark) == command) {
            return mark;
        }
    }
    return std::nullopt;
}

// Strike and code show no chord; the other four do. The texts stay literal inside translate so
// that Qt's extraction tool can find them.
QString label(MarkButton mark)
{
    switch (mark) {
    case MarkButton::bold:
        return withKeys(QCoreApplication::translate("FormattingPill", "Negrito"), Editor::bold);
    case MarkButton::italic:
        return withKeys(QCoreApplication::translate("FormattingPill", "Itálico"), Editor::italic);
    case MarkButton::underline:
        return withKeys(QCoreApplication::translate("FormattingPill", "Sublinhado"), Editor::underline);
    case MarkButton::strike:
        return QCoreApplication::translate("FormattingPill", "Tachado");
    case MarkButton::code:
        return QCoreApplication::translate("FormattingPill", "Código");
    case MarkButton::link:
        return withKeys(QCoreApplication::translate("FormattingPill", "Link"), Editor::link);
    }
    // Reached only by a number outside the enum. The switch has no default, so a compiler can warn
    // when a new mark is left out.
    return {};
}

QString symbol(MarkButton mark)
{
    switch (mark) {
    case MarkButton::bold:
        return QStringLiteral("bold");
    case MarkButton::italic:
        return QStringLiteral("italic");
    case MarkButton::underline:
        return QStringLiteral("underline");
    case MarkButton::strike:
        return QStringLiteral("strikethrough");
    case MarkButton::code:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case MarkButton::link:
        return QStringLiteral("link");
    }
    return {};
}

// The last mark leaves the switch and shares the final return, so there is a command on every
// path. markButtonFor relies on each mark giving a different command.
FormatCommand command(MarkButton mark)
{
    switch (mark) {
    case MarkButton::bold:
        return FormatCommand::bold;
    case MarkButton::italic:
        return FormatCommand::italic;
    case MarkButton::underline:
        return FormatCommand::underline;
    case MarkButton::strike:
        return FormatCommand::strike;
    case MarkButton::code:
        return FormatCommand::code;
    case MarkButton::link:
        break;
    }
    return FormatCommand::link;
}

bool isOn(MarkButton mark, const SelectionMarks &marks)
{
    switch (mark) {
    case MarkButton::bold:
        return marks.bold;
    case MarkButton::italic:
        return marks.italic;
    case MarkButton::underline:
        return marks.underline;
    case MarkButton::strike:
        return marks.strike;
    case MarkButton::code:
        return marks.code;
    case MarkButton::link:
        return marks.link;
    }
    return false;
}

QString label(InsertButton insert)
{
    return insert == InsertButton::status ? withKeys(QCoreApplication::translate("FormattingPill", "Status"), Editor::status) : withKeys(QCoreApplication::translate("FormattingPill", "Data"), Editor::date);
}

QString symbol(InsertButton insert)
{
    return insert == InsertButton::status ? QStringLiteral("tag") : QStringLiteral("calendar");
}

FormatCommand command(InsertButton insert)
{
    return insert == InsertButton::status ? FormatCommand(FormatCommand::status) : FormatCommand(FormatCommand::date);
}

// These letters go into the size command and are compared with the selection's size mark, so they
// are not translated. Large is "L" here although its button shows "G".
QString rawValue(PillTextSize size)
{
    return QString::fromLatin1(kSizeRaw.at(static_cast<std::size_t>(size)));
}

std::optional<PillTextSize> pillTextSizeFromRaw(const QString &raw)
{
    for (PillTextSize size : kTextSizes) {
        if (raw == rawValue(size)) {
            return size;
        }
    }
    return std::nullopt;
}

FormatCommand command(PillTextSize size)
{
    // Choosing the normal size clears the size instead of setting "M". isOn is the counterpart: it
    // reads a missing size as "M".
    if (size == PillTextSize::medium) {
        return FormatCommand::fontSize(std::nullopt);
    }
    return FormatCommand::fontSize(rawValue(size));
}

bool isOn(PillTextSize size, const SelectionMarks &marks)
{
    // Without a size mark the value becomes "M" and only medium is on; with "XL" only extraLarge
    // is. A spelling outside the four raw values lights no button.
    return marks.size.value_or(QStringLiteral("M")) == rawValue(size);
}

QString label(PillTextSize size)
{
    switch (size) {
    case PillTextSize::small:
        return QCoreApplication::translate("FormattingPill", "Tamanho P");
    case PillTextSize::medium:
        return QCoreApplication::translate("FormattingPill", "Tamanho normal (M)");
    case PillTextSize::large:
        return QCoreApplication::translate("FormattingPill", "Tamanho G");
    case PillTextSize::extraLarge:
        break;
    }
    return QCoreApplication::translate("FormattingPill", "Tamanho GG");
}

// The source texts are Portuguese size letters, which differ from the raw values except for "M".
// Use rawValue, not this, for anything compared or sent.
QString glyph(PillTextSize size)
{
    switch (size) {
    case PillTextSize::small:
        //: Small block size glyph in the Bloco sub-pill
        return QCoreApplication::translate("FormattingPill", "P");
    case PillTextSize::medium:
        //: Normal block size glyph in the Bloco sub-pill
        return QCoreApplication::translate("FormattingPill", "M");
    case PillTextSize::large:
        //: Large block size glyph in the Bloco sub-pill
        return QCoreApplication::translate("FormattingPill", "G");
    case PillTextSize::extraLarge:
        break;
    }
    //: Extra large block size glyph in the Bloco sub-pill
    return QCoreApplication::translate("FormattingPill", "GG");
}

double glyphSize(PillTextSize size)
{
    // Indexed by the enum's order. The sizes do not simply rise: the extra large glyph, two
    // letters in the source text, is drawn at 12, below the 13 of large.
    static constexpr std::array<double, 4> kSizes{10, 11.5, 13, 12};
    return kSizes.at(static_cast<std::size_t>(size));
}

qint64 rawValue(PillWeight weight)
{
    // Computed from the enum's position: light is 300 + 200 × 0 = 300, medium 500 and bold 700.
    // Inserting or reordering a weight therefore changes the numbers of those after it.
    return 300 + 200 * static_cast<qint64>(weight);
}

std::optional<PillWeight> pillWeightFromRaw(qint64 raw)
{
    // Only exact weights match; 400 gives none and is not rounded to a neighbour.
    for (PillWeight weight : kWeights) {
        if (rawValue(weight) == raw) {
            return weight;
        }
    }
    return std::nullopt;
}

QString label(PillWeight weight)
{
    switch (weight) {
    case PillWeight::light:
        return QCoreApplication::translate("FormattingPill", "Peso leve");
    case PillWeight::medium:
        return QCoreApplication::translate("FormattingPill", "Peso médio");
    case PillWeight::bold:
        break;
    }
    // Same text and chord as the bold mark's label, so both buttons read alike.
    return withKeys(QCoreApplication::translate("FormattingPill", "Negrito"), Editor::bold);
}

QString label(BlockKind kind)
{
    switch (kind) {
    case BlockKind::paragraph:
        return QCoreApplication::translate("FormattingPill", "Texto");
    case BlockKind::heading1:
        return QCoreApplication::translate("FormattingPill", "Título 1");
    case BlockKind::heading2:
        return QCoreApplication::translate("FormattingPill", "Título 2");
    case BlockKind::heading3:
        return QCoreApplication::translate("FormattingPill", "Título 3");
    case BlockKind::bulletList:
        return QCoreApplication::translate("FormattingPill", "Lista");
    case BlockKind::orderedList:
        return QCoreApplication::translate("FormattingPill", "Lista numerada");
    case BlockKind::taskList:
        return QCoreApplication::translate("FormattingPill", "Checklist");
    case BlockKind::blockquote:
        return QCoreApplication::translate("FormattingPill", "Citação");
    case BlockKind::details:
        break;
    }
    // Details is the one block kind whose name carries a chord.
    return withKeys(QCoreApplication::translate("FormattingPill", "Área recolhível"), Editor::details);
}

QString shortLabel(BlockKind kind)
{
    switch (kind) {
    case BlockKind::heading1:
        //: Heading level glyph in the block button
        return QCoreApplication::translate("FormattingPill", "H1");
    case BlockKind::heading2:
        //: Heading level glyph in the block button
        return QCoreApplication::translate("FormattingPill", "H2");
    case BlockKind::heading3:
        //: Heading level glyph in the block button
        return QCoreApplication::translate("FormattingPill", "H3");
    // Kinds without a short label are the ones for which symbol returns a name. A new block kind
    // needs an entry in one of the two functions, or its button gets neither; the default here
    // hides the omission from the compiler.
    default:
        return {};
    }
}

QString symbol(BlockKind kind)
{
    switch (kind) {
    case BlockKind::paragraph:
        return QStringLiteral("textformat");
    case BlockKind::bulletList:
        return QStringLiteral("list.bullet");
    case BlockKind::orderedList:
        return QStringLiteral("list.number");
    case BlockKind::taskList:
        return QStringLiteral("checklist");
    case BlockKind::blockquote:
        return QStringLiteral("text.quote");
    case BlockKind::details:
        return QStringLiteral("chevron.right.square");
    // The three headings end here, as their buttons use shortLabel instead.
    default:
        return {};
    }
}

} // namespace vx
