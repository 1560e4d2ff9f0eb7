#pragma once

#include <QSize>
#include <QString>
#include <QtGui/qwindowdefs.h>

class QKeyEvent;
class QObject;
class QQmlEngine;
class QQuickWindow;

namespace vx {

class Defaults;

// An ordinary titled window of the application: its view (a QML file whose
// root is a Window with a required "model") made in the application's
// engine, its frame kept under a name. The caller owns the window; null when
// the view could not be made (logged).
struct TitledWindow {
    QString view;
    QString title;
    // The title-bar buttons besides close.
    Qt::WindowFlags buttons;
    QString frameName;
    QSize size;
    QSize minimumSize;

    QQuickWindow *make(QQmlEngine &engine, QObject *model, Defaults &defaults) const;
};

// Shows a window (once drawn, the first time) in front, taking the keyboard.
void bringToFront(QQuickWindow &window);

// Whether a key closes a titled window: Escape alone, Ctrl+W, or the
// platform's close key.
bool closesTitledWindow(const QKeyEvent &event);

} // namespace vx
