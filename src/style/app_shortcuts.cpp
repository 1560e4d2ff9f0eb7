/*
 * Maps each command to its key sequence through switches over enums. bound walks the application
 * commands by number and adds the nine tab chords; the editor's chords stay out of it, since they
 * are only named here.
 */
#include "style/app_shortcuts.h"

namespace vx::AppShortcuts {

QKeySequence keys(Command command)
{
    switch (command) {
    case Command::newNote:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case Command::newBoard:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B);
    case Command::open:
        return QKeySequence(Qt::CTRL | Qt::Key_K);
    case Command::mainWindow:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    case Command::undoDelete:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z);
    case Command::toggleSections:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S);
    case Command::toggleAuthorship:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A);
    case Command::shortcuts:
        return QKeySequence(Qt::CTRL | Qt::Key_Slash);
    case Command::toggleFloating:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F);
    case Command::toggleTranslucent:
        // Ctrl+Alt+T opens a terminal on most desktops.
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
    case Command::toggleCollapse:
        return QKeySequence(Qt::CTRL | Qt::Key_M);
    case Command::share:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    case Command::deleteNote:
        // Ctrl+Alt+Backspace ends the X session where it is switched on.
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace);
    case Command::closeWindow:
        return QKeySequence(Qt::CTRL | Qt::Key_W);
    case Command::newTab:
        // Asks for the other command's chord instead of repeating it, so changing that one moves
        // both. bound therefore lists Ctrl+Shift+T twice.
        return keys(Command::toggleTranslucent);
    case Command::tabBack:
        // Ctrl+Alt+arrows switch workspaces.
        return QKeySequence(Qt::ALT | Qt::Key_Left);
    case Command::tabForward:
        return QKeySequence(Qt::ALT | Qt::Key_Right);
    case Command::nextTab:
        return QKeySequence(Qt::CTRL | Qt::Key_Tab);
    case Command::previousTab:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab);
    case Command::toggleSidebar:
        return QKeySequence(Qt::CTRL | Qt::Key_Backslash);
    case Command::toggleActivity:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Backslash);
    }
    Q_UNREACHABLE();
}

// Relies on Qt's digit keys having consecutive codes: 3 gives Alt+3. The range is not checked, and
// 10 would land on the key after 9.
QKeySequence tab(int number)
{
    return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_0 + number)));
}

// Casts the numbers from 0 to kLastCommand, so the enum must have no gaps and kLastCommand must
// name its last entry; a command added after it would be left out. Today this gives 21 commands
// and 9 tabs, 30 sequences.
QList<QKeySequence> bound()
{
    QList<QKeySequence> sequences;
    for (int command = 0; command <= int(kLastCommand); ++command) {
        sequences.append(keys(Command(command)));
    }
    for (int number = 1; number <= 9; ++number) {
        sequences.append(tab(number));
    }
    return sequences;
}

QKeySequence editorKeys(EditorCommand command)
{
    switch (command) {
    case EditorCommand::bold:
        return QKeySequence(Qt::CTRL | Qt::Key_B);
    case EditorCommand::italic:
        return QKeySequence(Qt::CTRL | Qt::Key_I);
    case EditorCommand::underline:
        return QKeySequence(Qt::CTRL | Qt::Key_U);
    case EditorCommand::link:
        return QKeySequence(Qt::CTRL | Qt::Key_L);
    case EditorCommand::status:
        return QKeySequence(Qt::CTRL | Qt::Key_1);
    case EditorCommand::date:
        return QKeySequence(Qt::CTRL | Qt::Key_T);
    case EditorCommand::details:
        return QKeySequence(Qt::CTRL | Qt::Key_E);
    }
    // A value outside the enum gives an empty sequence here, whereas keys treats that case as
    // unreachable.
    return {};
}

QString text(const QKeySequence &keys)
{
    // NativeText follows the platform and its translation, so the result is for display, not for
    // storing or parsing.
    return keys.toString(QKeySequence::NativeText);
}

} // namespace vx::AppShortcuts
