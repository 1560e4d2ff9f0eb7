#include "application/menus/menu_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

namespace vx {

MenuShortcuts::MenuShortcuts(Evaluate evaluate, QObject *parent) : QObject(parent), m_evaluate(std::move(evaluate)) {}

MenuShortcuts::~MenuShortcuts() = default;

void MenuShortcuts::install()
{
    qApp->installEventFilter(this);
}

bool MenuShortcuts::activate(const QKeySequence &keys) const
{
    if (keys.isEmpty()) {
        return false;
    }
    const QList<MenuBarMenu> menus = m_evaluate();
    for (const MenuItem *item : itemsWithShortcuts(menus)) {
        if (item->shortcut != keys) {
            continue;
        }
        // A disabled item's shortcut is still the application's: it never
        // reaches a page or a field, where it could edit the text.
        if (item->enabled && item->trigger) {
            item->choose();
        } else {
            QApplication::beep();
        }
        return true;
    }
    return false;
}

bool MenuShortcuts::names(const QKeySequence &keys) const
{
    if (keys.isEmpty()) {
        return false;
    }
    const QList<MenuBarMenu> menus = m_evaluate();
    const QList<const MenuItem *> items = itemsWithShortcuts(menus);
    return std::any_of(items.begin(), items.end(), [&keys](const MenuItem *item) { return item->shortcut == keys; });
}

QKeySequence MenuShortcuts::keysOf(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
        key == Qt::Key_Meta) {
        return {};
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // Before a key press, the focused item is asked whether it wants the
    // key for itself; a web page answers by remembering an editing command
    // (Ctrl+K: delete to the end of the line) that it runs with the next key
    // it gets. The application's shortcuts are never the item's to want.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if ((keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            names(keysOf(*keyEvent))) {
            return true;
        }
    }
    // Every key press reaches its window before the window hands it to the
    // focused item; taking it there works the same for every kind of window.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Only commands that carry a modifier: plain typing is never taken.
        if (!keyEvent->isAutoRepeat() &&
            (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            activate(keysOf(*keyEvent))) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vx
