#pragma once

#include "dictation/chord_state.h"
#include "platform/clock.h"
#include "platform/key_event.h"
#include "speech/hold_hotkey.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class KeyEventSource;
class KeyStateProbe;
class LocalKeyMonitor;

// Watches the dictation hold key anywhere on the desktop and tells its owner
// when a hold begins, when it ends (with its length) and when a press is a
// double tap. A hold shorter than `kTapLimit` is a tap; a press at most
// `kTapLimit` after a tap ends is a double tap. A press that another key
// joins (Ctrl+C with Control as the hold key) is a shortcut: its owner hears
// of it once, and its release is never a tap. While a hold is on, a
// watchdog reads the physical keys every `kWatchdogInterval` and ends the
// hold after `kWatchdogMisses` readings in a row with a key up, for a release
// that never arrived. The keyboard is ignored while one of the application's
// key recorders runs, and while keys the application posted itself settle;
// after those the keyboard is read again, so a press or release made
// meanwhile is taken up late rather than lost. Main thread only; created stopped.
class HotkeyManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHeld READ isHeld NOTIFY isHeldChanged)
public:
    static constexpr Millis kTapLimit{350};
    static constexpr Millis kWatchdogInterval{100};
    static constexpr int kWatchdogMisses = 3;

    // `source`, `probe` and `clock` must outlive the manager.
    HotkeyManager(HoldHotkey hotkey, KeyEventSource &source, const KeyStateProbe &probe, Clock &clock,
                  QObject *parent = nullptr);
    ~HotkeyManager() override;

    // False where the desktop's keyboard cannot be watched (no X server).
    bool isAvailable() const;
    bool isStarted() const { return m_started; }
    bool isHeld() const { return m_held; }
    bool lastReleaseWasWatchdog() const { return m_lastReleaseWasWatchdog; }
    // Whether keys of the chord are kept from the application's own windows
    // (a chord with a key that is not a modifier).
    bool watchesOwnWindows() const { return m_localMonitor != nullptr; }

    const HoldHotkey &hotkey() const { return m_hotkey; }
    // A different key ends a hold in progress, forgets taps and, when
    // started, watches the new key's events.
    void setHotkey(const HoldHotkey &hotkey);

    void start();
    // Ends a hold in progress (its end is reported) and forgets the keys down
    // and the taps.
    void stop();

    std::function<void()> onHoldStart;
    std::function<void(double seconds)> onHoldEnd;
    std::function<void()> onDoubleTap;
    // Another key went down while the hold key was held (or was already down
    // at its press).
    std::function<void()> onChord;

    // Entry points of the watched events, public for the monitors: a flags
    // change, and a key going down or up (answers whether the application's
    // own window must not see it).
    void handle(const KeyEvent &event);
    bool handleKey(const KeyEvent &event);

signals:
    void isHeldChanged();

private:
    bool isRecordingElsewhere();
    void watchPostedKeys();
    void cancelPostedKeysCheck();
    void syncWithKeyboard();
    std::optional<ChordState::Edge> apply(const KeyEvent &event);
    void noteOtherKeys(const KeyEvent &event, bool pressedNow);
    void press();
    void release();
    void resyncDown();
    void cancelWatchdog();
    void watch(quint64 generation, int misses);

    HoldHotkey m_hotkey;
    KeyEventSource &m_source;
    const KeyStateProbe &m_probe;
    Clock &m_clock;
    bool m_started = false;
    std::unique_ptr<LocalKeyMonitor> m_localMonitor;
    bool m_held = false;
    bool m_lastReleaseWasWatchdog = false;
    bool m_chorded = false;
    std::optional<Millis> m_downAt;
    std::optional<Millis> m_lastTapReleasedAt;
    ChordState m_chord;
    bool m_wasRecording = false;
    int m_postedKeysCheck = 0;
    int m_watchdog = 0;
    quint64 m_watchdogGeneration = 0;
};

} // namespace vx
