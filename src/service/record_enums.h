#pragma once

#include "platform/json.h"

#include <QString>

#include <array>
#include <optional>

// The small enumerations of the service's records, each written as its raw
// string.
namespace vx {

// A sticky or a board. Reading is lenient: any text but "board" is a note.
enum class NoteKind { note, board };
// What an invitation is for.
enum class InviteKind { note, folder };
// The font of a note's text, as the editor page and the font pickers know it.
enum class EditorFont { sans, serif, mono };
// The three text size steps of a note.
enum class TextSize { S, M, L };
// The live status of one note, as its editor page reports it.
enum class ConnectionStatus { online, offline, syncing };

inline constexpr std::array<EditorFont, 3> kAllEditorFonts{EditorFont::sans, EditorFont::serif, EditorFont::mono};
inline constexpr std::array<TextSize, 3> kAllTextSizes{TextSize::S, TextSize::M, TextSize::L};

QString rawValue(NoteKind kind);
QString rawValue(InviteKind kind);
QString rawValue(EditorFont font);
QString rawValue(TextSize size);
QString rawValue(ConnectionStatus status);

NoteKind noteKindFromRaw(const QString &raw);
std::optional<InviteKind> inviteKindFromRaw(const QString &raw);
std::optional<EditorFont> editorFontFromRaw(const QString &raw);
std::optional<TextSize> textSizeFromRaw(const QString &raw);
std::optional<ConnectionStatus> connectionStatusFromRaw(const QString &raw);

// The font size in points of a size step: 13, 15 and 18.
int pointSize(TextSize size);
// The localised name of a size step, as the size pickers show it.
QString label(TextSize size);

} // namespace vx

namespace vx::json {

// Enumerations read from their raw strings; a string outside the table is a
// value of the wrong type. NoteKind has no codec: notes read it leniently.
template <typename Enum, std::optional<Enum> (*fromRaw)(const QString &)>
struct EnumCodec {
    static std::optional<Enum> read(const QJsonValue &value)
    {
        if (!value.isString()) {
            return std::nullopt;
        }
        return fromRaw(value.toString());
    }
    static QJsonValue write(Enum value) { return rawValue(value); }
};

template <>
struct Codec<InviteKind> : EnumCodec<InviteKind, inviteKindFromRaw> {};
template <>
struct Codec<EditorFont> : EnumCodec<EditorFont, editorFontFromRaw> {};
template <>
struct Codec<TextSize> : EnumCodec<TextSize, textSizeFromRaw> {};
template <>
struct Codec<ConnectionStatus> : EnumCodec<ConnectionStatus, connectionStatusFromRaw> {};

} // namespace vx::json
