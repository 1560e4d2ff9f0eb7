#pragma once

#include "ui/titled_window.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

class QQmlEngine;

namespace vx {

class Defaults;

// A titled window made on its first show and kept: closing only hides it, so
// its state is there when it opens again. Its owner hears each time it comes
// on screen or goes (once per change), and declares the view the window
// binds to before it, so that the window goes first.
class KeptWindow : public QObject {
    Q_OBJECT
public:
    using ShownChanged = std::function<void(bool shown)>;

    // `engine`, `view` and `defaults` outlive the window.
    KeptWindow(TitledWindow kind, QQmlEngine &engine, QObject &view, Defaults &defaults,
               ShownChanged shownChanged = {}, QObject *parent = nullptr);
    ~KeptWindow() override;

    // Has `filter` see the window's events once it is made.
    void setEventFilter(QObject *filter) { m_eventFilter = filter; }

    // Makes the window on the first call and brings it to the front, taking
    // the keyboard.
    void show();
    // Hides it.
    void close();

    // None before the first show, or when the view could not be made.
    QQuickWindow *window() const { return m_window; }

private:
    void report(bool shown);

    TitledWindow m_kind;
    QQmlEngine &m_engine;
    QObject &m_view;
    Defaults &m_defaults;
    ShownChanged m_shownChanged;
    QPointer<QObject> m_eventFilter;
    QPointer<QQuickWindow> m_window;
    bool m_shown = false;
};

} // namespace vx
