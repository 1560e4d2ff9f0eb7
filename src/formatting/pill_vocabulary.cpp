#include "formatting/pill_vocabulary.h"

#include <QCoreApplication>

namespace vx {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("FormattingPill", text);
}

constexpr std::array<const char *, 5> kSubNames{"color", "highlight", "block", "insert", "more"};
constexpr std::array<const char *, 4> kSizeRaw{"S", "M", "L", "XL"};

} // namespace

QString rawValue(PillSub sub)
{
    return QString::fromLatin1(kSubNames.at(static_cast<std::size_t>(sub)));
}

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
    if (command.value()) {
        return std::nullopt;
    }
    for (MarkButton mark : {MarkButton::bold, MarkButton::italic, MarkButton::underline, MarkButton::strike,
                            MarkButton::code, MarkButton::link}) {
        if (vx::command(mark) == command) {
            return mark;
        }
    }
    return std::nullopt;
}

QString label(MarkButton mark)
{
    switch (mark) {
    case MarkButton::bold:
        return tr("Negrito (⌘B)");
    case MarkButton::italic:
        return tr("Itálico (⌘I)");
    case MarkButton::underline:
        return tr("Sublinhado (⌘U)");
    case MarkButton::strike:
        return tr("Tachado");
    case MarkButton::code:
        return tr("Código");
    case MarkButton::link:
        return tr("Link (⌘L)");
    }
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
    return insert == InsertButton::status ? tr("Status (⌘1)") : tr("Data (⌘T)");
}

QString symbol(InsertButton insert)
{
    return insert == InsertButton::status ? QStringLiteral("tag") : QStringLiteral("calendar");
}

FormatCommand command(InsertButton insert)
{
    return insert == InsertButton::status ? FormatCommand(FormatCommand::status) : FormatCommand(FormatCommand::date);
}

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
    if (size == PillTextSize::medium) {
        return FormatCommand::fontSize(std::nullopt);
    }
    return FormatCommand::fontSize(rawValue(size));
}

bool isOn(PillTextSize size, const SelectionMarks &marks)
{
    return marks.size.value_or(QStringLiteral("M")) == rawValue(size);
}

QString label(PillTextSize size)
{
    switch (size) {
    case PillTextSize::small:
        return tr("Tamanho P");
    case PillTextSize::medium:
        return tr("Tamanho normal (M)");
    case PillTextSize::large:
        return tr("Tamanho G");
    case PillTextSize::extraLarge:
        break;
    }
    return tr("Tamanho GG");
}

QString glyph(PillTextSize size)
{
    switch (size) {
    case PillTextSize::small:
        //: Small block size glyph in the Bloco sub-pill
        return tr("P");
    case PillTextSize::medium:
        //: Normal block size glyph in the Bloco sub-pill
        return tr("M");
    case PillTextSize::large:
        //: Large block size glyph in the Bloco sub-pill
        return tr("G");
    case PillTextSize::extraLarge:
        break;
    }
    //: Extra large block size glyph in the Bloco sub-pill
    return tr("GG");
}

double glyphSize(PillTextSize size)
{
    static constexpr std::array<double, 4> kSizes{10, 11.5, 13, 12};
    return kSizes.at(static_cast<std::size_t>(size));
}

qint64 rawValue(PillWeight weight)
{
    return 300 + 200 * static_cast<qint64>(weight);
}

std::optional<PillWeight> pillWeightFromRaw(qint64 raw)
{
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
        return tr("Peso leve");
    case PillWeight::medium:
        return tr("Peso médio");
    case PillWeight::bold:
        break;
    }
    return tr("Negrito (⌘B)");
}

QString label(BlockKind kind)
{
    switch (kind) {
    case BlockKind::paragraph:
        return tr("Texto");
    case BlockKind::heading1:
        return tr("Título 1");
    case BlockKind::heading2:
        return tr("Título 2");
    case BlockKind::heading3:
        return tr("Título 3");
    case BlockKind::bulletList:
        return tr("Lista");
    case BlockKind::orderedList:
        return tr("Lista numerada");
    case BlockKind::taskList:
        return tr("Checklist");
    case BlockKind::blockquote:
        return tr("Citação");
    case BlockKind::details:
        break;
    }
    return tr("Área recolhível (⌘E)");
}

QString shortLabel(BlockKind kind)
{
    switch (kind) {
    case BlockKind::heading1:
        //: Heading level glyph in the block button
        return tr("H1");
    case BlockKind::heading2:
        //: Heading level glyph in the block button
        return tr("H2");
    case BlockKind::heading3:
        //: Heading level glyph in the block button
        return tr("H3");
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
    default:
        return {};
    }
}

} // namespace vx
