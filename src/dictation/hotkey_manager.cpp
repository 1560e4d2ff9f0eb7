/*
 * Turns watched key events into hold, tap and double-tap calls for the owner. start() sends flag
 * changes to handle() and, for a chord with a regular key, key downs and ups to handleKey(); both
 * end in press() and release(), which alone change m_held. A chord is tracked in m_chord, a single
 * modifier key is read from the event's flags. Readings of the physical keys through m_probe
 * correct this state: after a recorder or posted keys, at each release, and from the watchdog
 * during a hold.
 */
#include "dictation/hotkey_manager.h"

#include "platform/key_event_source.h"
#include "platform/local_key_monitor.h"
#include "platform/logging.h"
#include "speech/hotkey_recording.h"

namespace vx {

HotkeyManager::HotkeyManager(HoldHotkey hotkey, KeyEventSource &source, const KeyStateProbe &probe, Clock &clock,
                             QObject *parent)
    : QObject(parent), m_hotkey(std::move(hotkey)), m_source(source), m_probe(probe), m_clock(clock)
{
    // Read from the member, because the parameter has already been moved from.
    m_chord.keys = m_hotkey.keyCodes();
}

HotkeyManager::~HotkeyManager()
{
    // Both timers capture this object, so they must not outlive it. A hold in progress ends here
    // without onHoldEnd.
    cancelWatchdog();
    cancelPostedKeysCheck();
    if (m_started) {
        m_source.stop();
    }
}

bool HotkeyManager::isAvailable() const
{
    return m_source.isAvailable();
}

void HotkeyManager::setHotkey(const HoldHotkey &hotkey)
{
    if (hotkey == m_hotkey) {
        return;
    }
    // Must come before the key changes, so that the end of the old hold is reported while hotkey()
    // still names the old key.
    release();
    m_hotkey = hotkey;
    m_chord = ChordState{m_hotkey.keyCodes(), {}};
    m_downAt.reset();
    // The release() above may just have noted a tap of the old key; kept, it could make the new
    // key's first press a double tap.
    m_lastTapReleasedAt.reset();
    // start() decides from the binding whether regular keys are watched and a local monitor is
    // needed, so a new key needs a restart.
    if (m_started) {
        stop();
        start();
    }
}

void HotkeyManager::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    const auto binding = m_hotkey.binding();
    const bool watchesKeys = binding && !binding->regularKeys().isEmpty();
    m_source.start([this, watchesKeys](const KeyEvent &event) {
        // Taken before the event is handled, so that noteOtherKeys() can tell the event that began
        // the hold from a later one.
        const bool wasHeld = m_held;
        if (event.type == KeyEvent::Type::flagsChanged) {
            handle(event);
        } else if (watchesKeys) {
            handleKey(event);
        }
        if (m_held) {
            noteOtherKeys(event, !wasHeld);
        }
    });
    if (watchesKeys) {
        // The desktop-wide events cannot keep a key from our own windows:
        // this monitor does, for the chord's keys while it is held.
        m_localMonitor = std::make_unique<LocalKeyMonitor>(
            LocalKeyMonitor::keyDowns | LocalKeyMonitor::keyUps, [this](const KeyEvent &event) { return handleKey(event); },
            false);
    }
}

void HotkeyManager::stop()
{
    cancelPostedKeysCheck();
    m_source.stop();
    m_localMonitor.reset();
    m_started = false;
    release();
    // Cleared after release(), which refills the chord from the probe and may note a tap.
    m_chord.down.clear();
    m_downAt.reset();
    m_lastTapReleasedAt.reset();
}

// True while events must be ignored. The first call after a recorder ends rereads the chord's
// keys, since their ups and downs went unseen meanwhile; posted keys also start a check that
// catches up without a further event.
bool HotkeyManager::isRecordingElsewhere()
{
    if (HotkeyRecording::isActive()) {
        m_wasRecording = true;
        return true;
    }
    if (m_wasRecording) {
        m_wasRecording = false;
        resyncDown();
    }
    if (PostedKeys::isActive()) {
        watchPostedKeys();
        return true;
    }
    return false;
}

void HotkeyManager::watchPostedKeys()
{
    // One pending check is enough, however many events arrive while posted keys settle.
    if (m_postedKeysCheck != 0) {
        return;
    }
    m_postedKeysCheck = m_clock.schedule(kWatchdogInterval, [this] {
        m_postedKeysCheck = 0;
        if (PostedKeys::isActive()) {
            watchPostedKeys();
        } else if (m_started && !HotkeyRecording::isActive()) {
            syncWithKeyboard();
        }
    });
}

void HotkeyManager::cancelPostedKeysCheck()
{
    if (m_postedKeysCheck != 0) {
        m_clock.unschedule(m_postedKeysCheck);
        m_postedKeysCheck = 0;
    }
}

void HotkeyManager::syncWithKeyboard()
{
    // If the probe cannot read the single key, the hold stays as it is.
    bool down = m_held;
    if (m_hotkey.binding()) {
        resyncDown();
        down = m_chord.isComplete();
    } else if (const auto state = m_probe.isDown(keyCodeForHoldHotkey(m_hotkey))) {
        down = *state;
    }
    if (down && !m_held) {
        press();
    } else if (!down && m_held) {
        release();
    }
}

void HotkeyManager::handle(const KeyEvent &event)
{
    if (isRecordingElsewhere()) {
        return;
    }
    if (m_hotkey.binding()) {
        apply(event);
        return;
    }
    const quint16 code = keyCodeForHoldHotkey(m_hotkey);
    const auto info = modifierKeyInfo(code);
    // The flag alone does not tell left from right. If the event has side bits, this key's own bit
    // decides; if it has none, only an event from this very key counts as down. A key without a
    // side mask needs just the flag.
    bool down = false;
    if (info && (event.flags & info->flag) == info->flag) {
        if (info->deviceMask == 0) {
            down = true;
        } else if (event.flags & info->deviceMask) {
            down = (event.flags & info->deviceBit) != 0;
        } else {
            down = event.keyCode == code;
        }
    }
    if (down != m_held) {
        if (down) {
            press();
        } else {
            release();
        }
    }
}

bool HotkeyManager::handleKey(const KeyEvent &event)
{
    if (isRecordingElsewhere() || !m_hotkey.binding()) {
        return false;
    }
    const bool wasHeld = m_held;
    const auto edge = apply(event);
    if (!m_chord.keys.contains(event.keyCode)) {
        return false;
    }
    // wasHeld covers the key up that ends the hold: m_held is false by then, yet the window must
    // not see that event either.
    return wasHeld || edge == ChordState::Edge::pressed || m_held;
}

std::optional<ChordState::Edge> HotkeyManager::apply(const KeyEvent &event)
{
    const auto edge = m_chord.apply(event.type, event.keyCode, event.flags, event.isRepeat);
    if (edge == ChordState::Edge::released) {
        release();
    } else if (edge == ChordState::Edge::pressed) {
        press();
    }
    return edge;
}

namespace {

// Modifier keys (Caps Lock and Fn aside) that the flags show down by their
// side bit.
bool modifierDown(quint16 key, quint64 flags)
{
    const auto info = modifierKeyInfo(key);
    return info && info->deviceMask != 0 && (flags & info->flag) && (flags & info->deviceBit);
}

} // namespace

// At the press, modifiers already down count as joining, found in the flags. Later only the
// event's own key can join, and not by a repeat: with Control held, the first key down of C joins
// it.
void HotkeyManager::noteOtherKeys(const KeyEvent &event, bool pressedNow)
{
    if (m_chorded || HotkeyRecording::isActive() || PostedKeys::isActive()) {
        return;
    }
    const QList<quint16> &chord = m_chord.keys;
    std::optional<quint16> joined;
    if (pressedNow) {
        for (const quint16 key : KeyBinding::modifierKeyCodes()) {
            if (!chord.contains(key) && modifierDown(key, event.flags)) {
                joined = key;
            }
        }
    } else if (event.type == KeyEvent::Type::keyDown) {
        if (!event.isRepeat && !chord.contains(event.keyCode)) {
            joined = event.keyCode;
        }
    } else if (event.type == KeyEvent::Type::flagsChanged) {
        if (!chord.contains(event.keyCode) && modifierDown(event.keyCode, event.flags)) {
            joined = event.keyCode;
        }
    }
    if (!joined) {
        return;
    }
    qCInfo(lcVoice, "key %d joined the hold key", int(*joined));
    // Set before the call and cleared by the next press, so the owner hears of one shortcut once.
    // The callback is copied so that it may be replaced while it runs.
    m_chorded = true;
    if (onChord) {
        const auto callback = onChord;
        callback();
    }
}

void HotkeyManager::press()
{
    m_held = true;
    m_chorded = false;
    m_lastReleaseWasWatchdog = false;
    const Millis now = m_clock.now();
    m_downAt = now;
    // After a tap released at 1000 ms, a press at 1350 is a double tap and one at 1351 an ordinary
    // hold. A double tap calls onDoubleTap instead of onHoldStart, but its release still calls
    // onHoldEnd.
    const bool doubleTap = m_lastTapReleasedAt && now - *m_lastTapReleasedAt <= kTapLimit;
    emit isHeldChanged();
    if (doubleTap) {
        m_lastTapReleasedAt.reset();
        if (onDoubleTap) {
            onDoubleTap();
        }
    } else if (onHoldStart) {
        onHoldStart();
    }
    cancelWatchdog();
    const quint64 generation = m_watchdogGeneration;
    m_watchdog = m_clock.schedule(kWatchdogInterval, [this, generation] { watch(generation, 0); });
}

// Also called with no hold on; then it just cancels the watchdog and rereads the chord's keys.
void HotkeyManager::release()
{
    cancelWatchdog();
    resyncDown();
    if (!m_held) {
        return;
    }
    m_held = false;
    const Millis now = m_clock.now();
    const Millis held = m_downAt ? now - *m_downAt : Millis(0);
    m_downAt.reset();
    // A press of 349 ms is a tap, one of 350 ms is not, nor is a short one that another key
    // joined.
    if (held < kTapLimit && !std::exchange(m_chorded, false)) {
        m_lastTapReleasedAt = now;
    } else {
        m_lastTapReleasedAt.reset();
    }
    emit isHeldChanged();
    if (onHoldEnd) {
        const auto callback = onHoldEnd;
        callback(double(held.count()) / 1000.0);
    }
}

void HotkeyManager::resyncDown()
{
    QSet<quint16> down;
    for (const quint16 key : std::as_const(m_chord.keys)) {
        // An unreadable key counts as up here, while watch() counts it as down.
        if (m_probe.isDown(key).value_or(false)) {
            down.insert(key);
        }
    }
    m_chord.down = down;
}

void HotkeyManager::cancelWatchdog()
{
    // A check scheduled under an older generation returns at once in watch(), even if its timer
    // still fires.
    ++m_watchdogGeneration;
    if (m_watchdog != 0) {
        m_clock.unschedule(m_watchdog);
        m_watchdog = 0;
    }
}

void HotkeyManager::watch(quint64 generation, int misses)
{
    if (generation != m_watchdogGeneration) {
        return;
    }
    m_watchdog = 0;
    bool allDown = true;
    for (const quint16 key : m_hotkey.keyCodes()) {
        // A key whose state cannot be read (Fn) is taken as down: the
        // watchdog never ends a hold on a guess.
        allDown = allDown && m_probe.isDown(key).value_or(true);
    }
    // Key up at three readings in a row counts 1, 2, 3 and ends the hold; one reading with the
    // keys down starts again from 0.
    misses = allDown ? 0 : misses + 1;
    if (misses >= kWatchdogMisses) {
        const qint64 heldMs = m_downAt ? (m_clock.now() - *m_downAt).count() : 0;
        qCCritical(lcVoice, "hold ended by watchdog after %lld ms", static_cast<long long>(heldMs));
        // Set before release(), so that onHoldEnd can already ask how the hold ended.
        m_lastReleaseWasWatchdog = true;
        release();
        return;
    }
    m_watchdog = m_clock.schedule(kWatchdogInterval, [this, generation, misses] { watch(generation, misses); });
}

} // namespace vx
