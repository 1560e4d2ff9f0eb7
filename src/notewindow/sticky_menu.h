#pragma once

#include "editor/editor_selection.h"
#include "service/note.h"
#include "service/record_enums.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vx {

// The sticky's "more" menu as a list of entries: what each shows and which
// command it stands for. The window turns it into a native menu.
struct StickyMenuEntry {
    enum class Kind { text, separator, choice, toggle, submenu, button, destructive };
    enum class Command {
        none, setFont, setSize, toggleTranslucent, toggleFloating, toggleTemporary, toggleCompactTags,
        toggleHideDone, sortByStatus, sortByPerson, sendToClaude, openInMainWindow, close, deleteOrLeave
    };

    Kind kind = Kind::text;
    Command command = Command::none;
    QString label;
    bool checked = false;
    // For choices: the raw value they pass ("serif", "L").
    QString value;
    QList<StickyMenuEntry> children;
    // False for a command this application cannot carry out yet.
    bool enabled = true;

    bool operator==(const StickyMenuEntry &) const = default;
};

namespace StickyMenu {

// The font the note asks for; sans for anything unknown.
EditorFont fontOf(const Note &note);
// Below 14 pt small, up to 16 pt medium, from 17 pt large.
TextSize sizeOf(const Note &note);
// The name of the typeface the page sets for each font.
QString fontLabel(EditorFont font);

QList<StickyMenuEntry> entries(const Note &note, const std::optional<ListSort> &listSort,
                               const QString &editedLabel);
// `entries` with every command that `available` refuses disabled, at any depth.
QList<StickyMenuEntry> restricted(QList<StickyMenuEntry> entries,
                                  const std::function<bool(StickyMenuEntry::Command)> &available);

} // namespace StickyMenu

} // namespace vx
