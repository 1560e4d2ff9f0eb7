#include "service/record_enums.h"

#include <QCoreApplication>

namespace vx {

namespace {

template <typename Enum, std::size_t N>
std::optional<Enum> fromTable(const std::array<std::pair<Enum, const char16_t *>, N> &table, const QString &raw)
{
    for (const auto &[value, text] : table) {
        if (raw == QStringView(text)) {
            return value;
        }
    }
    return std::nullopt;
}

template <typename Enum, std::size_t N>
QString toRaw(const std::array<std::pair<Enum, const char16_t *>, N> &table, Enum value)
{
    for (const auto &[candidate, text] : table) {
        if (candidate == value) {
            return QString::fromUtf16(text);
        }
    }
    Q_UNREACHABLE();
}

constexpr std::array<std::pair<NoteKind, const char16_t *>, 2> kNoteKinds{{
    {NoteKind::note, u"note"},
    {NoteKind::board, u"board"},
}};
constexpr std::array<std::pair<InviteKind, const char16_t *>, 2> kInviteKinds{{
    {InviteKind::note, u"note"},
    {InviteKind::folder, u"folder"},
}};
constexpr std::array<std::pair<EditorFont, const char16_t *>, 3> kEditorFonts{{
    {EditorFont::sans, u"sans"},
    {EditorFont::serif, u"serif"},
    {EditorFont::mono, u"mono"},
}};
constexpr std::array<std::pair<TextSize, const char16_t *>, 3> kTextSizes{{
    {TextSize::S, u"S"},
    {TextSize::M, u"M"},
    {TextSize::L, u"L"},
}};
constexpr std::array<std::pair<ConnectionStatus, const char16_t *>, 3> kConnectionStatuses{{
    {ConnectionStatus::online, u"online"},
    {ConnectionStatus::offline, u"offline"},
    {ConnectionStatus::syncing, u"syncing"},
}};

} // namespace

QString rawValue(NoteKind kind)
{
    return toRaw(kNoteKinds, kind);
}

QString rawValue(InviteKind kind)
{
    return toRaw(kInviteKinds, kind);
}

QString rawValue(EditorFont font)
{
    return toRaw(kEditorFonts, font);
}

QString rawValue(TextSize size)
{
    return toRaw(kTextSizes, size);
}

QString rawValue(ConnectionStatus status)
{
    return toRaw(kConnectionStatuses, status);
}

NoteKind noteKindFromRaw(const QString &raw)
{
    return fromTable(kNoteKinds, raw).value_or(NoteKind::note);
}

std::optional<InviteKind> inviteKindFromRaw(const QString &raw)
{
    return fromTable(kInviteKinds, raw);
}

std::optional<EditorFont> editorFontFromRaw(const QString &raw)
{
    return fromTable(kEditorFonts, raw);
}

std::optional<TextSize> textSizeFromRaw(const QString &raw)
{
    return fromTable(kTextSizes, raw);
}

std::optional<ConnectionStatus> connectionStatusFromRaw(const QString &raw)
{
    return fromTable(kConnectionStatuses, raw);
}

int pointSize(TextSize size)
{
    switch (size) {
    case TextSize::S:
        return 13;
    case TextSize::M:
        return 15;
    case TextSize::L:
        return 18;
    }
    Q_UNREACHABLE();
}

QString label(TextSize size)
{
    switch (size) {
    case TextSize::S:
        return QCoreApplication::translate("vx::TextSize", "Pequeno", "Text size");
    case TextSize::M:
        return QCoreApplication::translate("vx::TextSize", "Médio", "Text size");
    case TextSize::L:
        return QCoreApplication::translate("vx::TextSize", "Grande", "Text size");
    }
    Q_UNREACHABLE();
}

} // namespace vx
