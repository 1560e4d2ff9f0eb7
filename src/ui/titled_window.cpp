/*
 * Creates titled windows from QML and handles their closing keys and activation. Creation hands
 * over the model, sets title and flags, then restores the saved frame; bringing the window to the
 * front is a separate call.
 */
#include "ui/titled_window.h"

#include "platform/logging.h"
#include "ui/first_frame.h"
#include "ui/window_frame.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace vx {

QQuickWindow *TitledWindow::make(QQmlEngine &engine, QObject *model, Defaults &defaults) const
{
    QQmlComponent component(&engine, QUrl(view));
    // Passed at creation, because a required property cannot be left for later.
    QObject *object = component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCCritical(lcApp).noquote() << "janela não criada:" << view << component.errorString();
        // The root may exist without being a window; if it is null, the delete does nothing.
        delete object;
        return nullptr;
    }
    window->setTitle(title);
    window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                     buttons);
    WindowFrame::restoreAndKeep(*window, defaults, frameName, size, minimumSize);
    return window;
}

bool closesTitledWindow(const QKeyEvent &event)
{
    // Keypad keys carry this flag by themselves, so it must not count as a held modifier.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        return true;
    }
    return (event.key() == Qt::Key_W && modifiers == Qt::ControlModifier) || event.matches(QKeySequence::Close);
}

void bringToFront(QQuickWindow &window)
{
    showWhenDrawn(window);
    window.raise();
    window.requestActivate();
}

} // namespace vx
