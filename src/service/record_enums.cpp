/*
 * Translates the record enums to and from the strings used for them and gives text sizes their
 * point size and label. Each enum has one table that serves both directions, so rawValue and its
 * FromRaw counterpart cannot disagree. Unknown strings give no value, except for note kinds, which
 * have a fallback.
 */
#include "service/record_enums.h"

#include "platform/enum_table.h"

#include <QCoreApplication>

namespace vx {

namespace {

// The second template argument is the number of rows and must grow with a new enumerator.
constexpr EnumTable<NoteKind, 2> kNoteKinds{{
    {NoteKind::note, QLatin1StringView("note")},
    {NoteKind::board, QLatin1StringView("board")},
}};
// Separate from the note kinds although both contain "note": "folder" is valid only here and
// "board" only there.
constexpr EnumTable<InviteKind, 2> kInviteKinds{{
    {InviteKind::note, QLatin1StringView("note")},
    {InviteKind::folder, QLatin1StringView("folder")},
}};
constexpr EnumTable<EditorFont, 3> kEditorFonts{{
    {EditorFont::sans, QLatin1StringView("sans")},
    {EditorFont::serif, QLatin1StringView("serif")},
    {EditorFont::mono, QLatin1StringView("mono")},
}};
constexpr EnumTable<TextSize, 3> kTextSizes{{
    {TextSize::S, QLatin1StringView("S")},
    {TextSize::M, QLatin1StringView("M")},
    {TextSize::L, QLatin1StringView("L")},
}};
constexpr EnumTable<ConnectionStatus, 3> kConnectionStatuses{{
    {ConnectionStatus::online, QLatin1StringView("online")},
    {ConnectionStatus::offline, QLatin1StringView("offline")},
    {ConnectionStatus::syncing, QLatin1StringView("syncing")},
}};

} // namespace

QString rawValue(NoteKind kind)
{
    return nameIn(kNoteKinds, kind);
}

QString rawValue(InviteKind kind)
{
    return nameIn(kInviteKinds, kind);
}

QString rawValue(EditorFont font)
{
    return nameIn(kEditorFonts, font);
}

QString rawValue(TextSize size)
{
    return nameIn(kTextSizes, size);
}

QString rawValue(ConnectionStatus status)
{
    return nameIn(kConnectionStatuses, status);
}

// An unknown kind is read as a plain note, so "folder" gives NoteKind::note. The caller cannot
// tell this from a real "note".
NoteKind noteKindFromRaw(const QString &raw)
{
    return valueIn(kNoteKinds, raw).value_or(NoteKind::note);
}

// Reports an unknown kind as nullopt: "board" gives no value instead of a guess.
std::optional<InviteKind> inviteKindFromRaw(const QString &raw)
{
    return valueIn(kInviteKinds, raw);
}

std::optional<EditorFont> editorFontFromRaw(const QString &raw)
{
    return valueIn(kEditorFonts, raw);
}

std::optional<TextSize> textSizeFromRaw(const QString &raw)
{
    return valueIn(kTextSizes, raw);
}

std::optional<ConnectionStatus> connectionStatusFromRaw(const QString &raw)
{
    return valueIn(kConnectionStatuses, raw);
}

int pointSize(TextSize size)
{
    // Without a default case, compilers that check enum switches can point out a size added later.
    switch (size) {
    case TextSize::S:
        return 13;
    case TextSize::M:
        return 15;
    case TextSize::L:
        return 18;
    }
    // Reaching this is undefined behaviour, so a TextSize must not be cast from an unchecked
    // number; textSizeFromRaw yields only listed sizes.
    Q_UNREACHABLE();
}

QString label(TextSize size)
{
    switch (size) {
    case TextSize::S:
        // The context, source text and "Text size" note together select the translation, so
        // changing one of them detaches existing translations.
        return QCoreApplication::translate("vx::TextSize", "Pequeno", "Text size");
    case TextSize::M:
        return QCoreApplication::translate("vx::TextSize", "Médio", "Text size");
    case TextSize::L:
        return QCoreApplication::translate("vx::TextSize", "Grande", "Text size");
    }
    Q_UNREACHABLE();
}

} // namespace vx
