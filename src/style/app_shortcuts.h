#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace vx {

// The keyboard shortcuts of the application's own commands: the one table
// the menus, the application-wide shortcuts and the shortcuts window read.
// The original combinations name Command and Option; here Command is Ctrl and
// Option is Alt, except where the common Linux desktops keep a combination for
// themselves (Ctrl+Alt+T opens a terminal, Ctrl+Alt+Backspace ends the
// graphical session, Ctrl+Alt+arrows switch workspaces; Control and Command
// both become Ctrl, so Control+digit would meet the inserts' Ctrl+digit): those have a replacement of their own.
namespace AppShortcuts {

enum class Command {
    newNote,
    newBoard,
    open,
    mainWindow,
    undoDelete,
    toggleSections,
    toggleAuthorship,
    shortcuts,
    toggleFloating,
    toggleTranslucent,
    toggleCollapse,
    share,
    deleteNote,
    closeWindow,
    // The main window's tabs.
    newTab,
    tabBack,
    tabForward,
    nextTab,
    previousTab,
    toggleSidebar,
    toggleActivity,
};
inline constexpr Command kLastCommand = Command::toggleActivity;

QKeySequence keys(Command command);

// Goes to the main window's tab `number` (1 to 9). Ctrl+digit belongs to the
// editor's inserts.
QKeySequence tab(int number);

// The new-board command's shortcut.
inline QKeySequence newBoard()
{
    return keys(Command::newBoard);
}

// Chords the editor page itself answers, as the formatting pill's tooltips
// and the shortcuts window name them (the page binds them; nothing here does).
enum class EditorCommand { bold, italic, underline, link, status, date, details };
QKeySequence editorKeys(EditorCommand command);

// Every key sequence bound to a command, the tabs' included.
QList<QKeySequence> bound();

// How a key sequence reads in the shortcuts window ("Ctrl+Alt+B").
QString text(const QKeySequence &keys);

} // namespace AppShortcuts

} // namespace vx
