#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

// The names of keys and chords the user sees, from the virtual key codes the
// hold key and the copilot's hot keys are stored with. Chords read in the
// application's key style ("Ctrl+Alt+K"). Names that depend on the language
// are translated when the function runs.
namespace KeyLabel {

// Return, Tab, Esc, the function and navigation keys, the arrows, the space
// bar.
std::optional<QString> specialKeyName(quint16 keyCode);
// The upper-case character of the key on a US keyboard (codes 0 to 50).
std::optional<QString> asciiKeyName(quint16 keyCode);
// The name of a modifier key alone ("Ctrl esquerdo"); none for Caps Lock.
std::optional<QString> modifierKeyName(quint16 keyCode);
// A modifier's short name inside a chord ("Ctrl"); none for Caps Lock.
std::optional<QString> modifierSymbol(quint16 keyCode);

// One key: its special name, else what it typed (upper-cased, when it is
// printable), else its US character, else "Tecla N".
QString keyName(quint16 keyCode, const std::optional<QString> &characters = std::nullopt);

// A chord: a lone modifier by its full name; otherwise each key's part
// (modifiers by their short names) joined with "+".
QString chordLabel(const QList<quint16> &keys, const QHash<quint16, QString> &characters = {});

} // namespace KeyLabel

} // namespace vx
