#include "platform/own_paste.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace vx {

namespace {

bool sendKey(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QGuiApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QGuiApplication::sendEvent(window, &release);
    return press.isAccepted();
}

} // namespace

bool pasteIntoOwnFocus(bool pressReturn)
{
    QObject *focus = QGuiApplication::focusObject();
    QWindow *window = QGuiApplication::focusWindow();
    if (!focus || !window) {
        return false;
    }
    // Text fields paste on their own, at once. Paste keys sent to anything
    // else (a web page) are handled later, if at all: it would read the
    // clipboard once the saved contents are back.
    const bool pasted =
        focus->metaObject()->indexOfMethod("paste()") >= 0 && QMetaObject::invokeMethod(focus, "paste");
    if (pasted && pressReturn) {
        sendKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    return pasted;
}

} // namespace vx
