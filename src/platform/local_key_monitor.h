#pragma once

#include "platform/key_event.h"

#include <QObject>

class QKeyEvent;

#include <memory>

namespace vx {

class KeyStateProbe;
class KeyCharacters;

// Makes a monitor that hands its events to the handler; the monitor lives as
// long as the object returned.
using LocalKeyMonitorFactory = std::function<std::unique_ptr<QObject>(KeyEventHandler)>;

// The keys pressed in the application's own windows, seen before the focused
// item gets them, as key events; the handler may take an event so that no
// window sees it. Lives while the object lives (removing the monitor is
// destroying it). Main thread only.
class LocalKeyMonitor : public QObject {
    Q_OBJECT
public:
    enum Kind { keyDowns = 0x1, keyUps = 0x2, flagsChanges = 0x4 };

    // `probe` tells the side of the other held modifiers and `characters`
    // names keys by the current layout; either may be null. With
    // `holdsShortcuts` no shortcut of the application fires while it lives.
    LocalKeyMonitor(int kinds, KeyEventHandler handler, bool holdsShortcuts, const KeyStateProbe *probe = nullptr,
                    const KeyCharacters *characters = nullptr, QObject *parent = nullptr);
    ~LocalKeyMonitor() override;

    // A factory of monitors with these settings.
    static LocalKeyMonitorFactory factory(int kinds, bool holdsShortcuts, const KeyStateProbe *probe,
                                          const KeyCharacters *characters);

    // The key event of a Qt key event (its X keycode and state), or none for
    // a key without a key code.
    static std::optional<KeyEvent> translate(const QKeyEvent &event, const KeyStateProbe *probe,
                                             const KeyCharacters *characters);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_kinds;
    bool m_holdsShortcuts;
    KeyEventHandler m_handler;
    const KeyStateProbe *m_probe;
    const KeyCharacters *m_characters;
};

} // namespace vx
