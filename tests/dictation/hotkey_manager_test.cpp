/*
 * Checks how raw key events become hold starts, hold ends, double taps and chords. The manager
 * gets events from a source, asks a probe which keys are really down, and runs its timing and
 * watchdog on a manual clock. Its callbacks write to one list, so the tests compare order as well
 * as content. HotkeyRecording and PostedKeys are process-wide states that begin and end in pairs;
 * a press made during either starts no hold at that moment.
 */
#include "dictation/hotkey_manager.h"
#include "speech/hotkey_recording.h"
#include "support/fake_keyboard.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::flagsChanged;
using test::keyDown;
using test::keyUp;

constexpr quint64 kLeftControl = 0x40000 | 0x01;
constexpr quint64 kLeftAlt = 0x80000 | 0x20;

class HotkeyManagerTest : public ::testing::Test {
protected:
    // The default argument lets a derived fixture run the same setup with another hotkey.
    explicit HotkeyManagerTest(HoldHotkey hotkey = HoldHotkey::leftControl()) : manager(hotkey, source, probe, clock)
    {
        manager.onHoldStart = [this] { calls.append("start"); };
        manager.onDoubleTap = [this] { calls.append("double"); };
        manager.onChord = [this] { calls.append("chord"); };
        // Seconds are rounded to milliseconds, so 0.2 becomes "end 200". The watchdog flag is read
        // inside the callback, so the manager has to set it before calling onHoldEnd.
        manager.onHoldEnd = [this](double seconds) {
            calls.append(QStringLiteral("end %1%2").arg(qRound(seconds * 1000)).arg(
                manager.lastReleaseWasWatchdog() ? " watchdog" : ""));
        };
        manager.start();
    }

    void pressControl()
    {
        // The probe is changed along with the event because the watchdog trusts the probe: a key
        // that it reports as up would have its hold ended after a few readings.
        probe.down.insert(59);
        source.send(flagsChanged(59, kLeftControl));
    }
    void releaseControl()
    {
        probe.down.remove(59);
        source.send(flagsChanged(59, 0));
    }

    // The manager works on the clock, source and probe, so they are declared before it and outlive
    // it.
    test::ManualClock clock;
    test::FakeKeyEventSource source;
    test::FakeKeyStateProbe probe;
    HotkeyManager manager;
    QStringList calls;
};

TEST_F(HotkeyManagerTest, TapsAndDoubleTapsByTheirTiming)
{
    struct Case {
        const char *name;
        Millis firstHold;
        Millis gap;
        QStringList expected;
    };
    // Both limits are 350 ms but differ at the edge: a gap of exactly 350 still makes a double
    // tap, while a hold of exactly 350 is no longer a tap. On a double tap the second press
    // reports "double" in place of "start", and its release still reports an end.
    const Case cases[] = {
        {"a tap then a press within the gap", 200ms, 300ms, {"start", "end 200", "double", "end 100"}},
        {"a gap of exactly the limit", 200ms, 350ms, {"start", "end 200", "double", "end 100"}},
        {"a gap just over the limit", 200ms, 360ms, {"start", "end 200", "start", "end 100"}},
        {"a hold of the limit is no tap", 350ms, 100ms, {"start", "end 350", "start", "end 100"}},
    };
    for (const Case &c : cases) {
        calls.clear();
        pressControl();
        clock.advance(c.firstHold);
        releaseControl();
        clock.advance(c.gap);
        pressControl();
        clock.advance(100ms);
        releaseControl();
        EXPECT_EQ(calls, c.expected) << c.name;
        // Longer than the gap limit, so the last short hold of one case cannot pair with the first
        // press of the next.
        clock.advance(1s);
    }
}

// Another key joining the hold key makes the press a shortcut, reported once;
// its release is no tap, so two shortcuts in a row are no double tap.
TEST_F(HotkeyManagerTest, AnotherKeyJoiningMakesTheHoldAShortcut)
{
    constexpr quint64 kLeftShift = 0x20000 | 0x02;
    struct Case {
        const char *name;
        QList<KeyEvent> whileHeld;
        QStringList expected;
    };
    const Case cases[] = {
        {"Ctrl+C then Ctrl+V",
         {keyDown(8, kLeftControl), keyUp(8, kLeftControl)},
         {"start", "chord", "end 100", "start", "chord", "end 100"}},
        {"a letter held and repeating joins once",
         {keyDown(40, kLeftControl), keyDown(40, kLeftControl, true), keyUp(40, kLeftControl)},
         {"start", "chord", "end 100", "start", "chord", "end 100"}},
        {"another modifier joins", {flagsChanged(56, kLeftControl | kLeftShift)},
         {"start", "chord", "end 100", "start", "chord", "end 100"}},
        {"a key let go that was down before is no chord", {keyUp(0, kLeftControl)},
         {"start", "end 100", "double", "end 100"}},
    };
    for (const Case &c : cases) {
        calls.clear();
        // Two holds of 100 ms with 100 ms between them would be a double tap, as the last case
        // shows; "start" in the second round proves that the shortcut cancelled the tap.
        for (int round = 0; round < 2; ++round) {
            pressControl();
            for (const KeyEvent &event : c.whileHeld) {
                source.send(event);
            }
            clock.advance(100ms);
            releaseControl();
            clock.advance(100ms);
        }
        EXPECT_EQ(calls, c.expected) << c.name;
        clock.advance(1s);
    }

    calls.clear();
    source.send(flagsChanged(56, kLeftShift));
    // The press is built by hand since pressControl would send flags without Shift. The chord is
    // reported straight after the start.
    probe.down.insert(59);
    source.send(flagsChanged(59, kLeftControl | kLeftShift));
    EXPECT_EQ(calls, (QStringList{"start", "chord"})) << "Shift already down at the press";
}

TEST_F(HotkeyManagerTest, TheWatchdogEndsAHoldWhoseReleaseNeverCame)
{
    const test::LogCapture log;
    pressControl();
    // The key goes up in the probe but no event is sent, which is how a lost release looks to the
    // manager.
    probe.down.remove(59);
    clock.advance(200ms);
    EXPECT_TRUE(manager.isHeld()) << "two readings with the key up are not enough";
    // Readings come every 100 ms, and the third in a row with the key up, at 300 ms, ends the
    // hold.
    clock.advance(100ms);
    EXPECT_FALSE(manager.isHeld());
    EXPECT_EQ(calls, (QStringList{"start", "end 300 watchdog"}));
    EXPECT_TRUE(log.contains("hold ended by watchdog after 300 ms"));

    pressControl();
    EXPECT_FALSE(manager.lastReleaseWasWatchdog()) << "the next press clears it";
}

TEST_F(HotkeyManagerTest, AReadingWithTheKeyDownStartsTheCountAgain)
{
    pressControl();
    // Readings at 100 and 200 ms find the key up, the one at 300 finds it down and resets the
    // count, and those at 400, 500 and 600 make three in a row.
    probe.down.remove(59);
    clock.advance(200ms);
    probe.down.insert(59);
    clock.advance(100ms);
    probe.down.remove(59);
    clock.advance(200ms);
    EXPECT_TRUE(manager.isHeld());
    clock.advance(100ms);
    EXPECT_EQ(calls, (QStringList{"start", "end 600 watchdog"}));
}

TEST_F(HotkeyManagerTest, AnEarlierHoldsWatchdogNeverEndsANewerHold)
{
    pressControl();
    probe.down.remove(59);
    clock.advance(250ms);
    // The first hold has two up readings when its release arrives at 250 ms. The second begins at
    // 300, so its own readings fall at 400, 500 and 600; a count carried over would have ended it
    // before 600.
    source.send(flagsChanged(59, 0));
    clock.advance(50ms);
    source.send(flagsChanged(59, kLeftControl));
    clock.advance(250ms);
    EXPECT_TRUE(manager.isHeld()) << "the first hold's readings do not count for the second";
    clock.advance(50ms);
    EXPECT_EQ(calls, (QStringList{"start", "end 250", "double", "end 300 watchdog"}));
}

TEST_F(HotkeyManagerTest, NoEdgesWhileRecording)
{
    HotkeyRecording::begin();
    pressControl();
    releaseControl();
    pressControl();
    EXPECT_TRUE(calls.isEmpty());
    HotkeyRecording::end();
    releaseControl();
    EXPECT_TRUE(calls.isEmpty()) << "letting go of a key pressed while recording ends no hold";
    // This is a plain start, not a double tap: the press and release made during the recording
    // left no tap behind.
    pressControl();
    EXPECT_EQ(calls, (QStringList{"start"}));
}

// The application's own posted keys (a paste's Ctrl+V) cannot be told from
// the person's while they settle: a press or release made meanwhile is taken
// up from the keyboard once they have, never lost.
TEST_F(HotkeyManagerTest, KeysPressedWhilePostedKeysSettleAreTakenUpAfter)
{
    PostedKeys::begin();
    pressControl();
    EXPECT_TRUE(calls.isEmpty()) << "a press among our own keys is not trusted at once";
    clock.advance(HotkeyManager::kWatchdogInterval * 2);
    EXPECT_TRUE(calls.isEmpty());
    PostedKeys::end();
    // One interval after the posted keys end, the manager reads the probe and starts the hold for
    // Control, which is still down.
    clock.advance(HotkeyManager::kWatchdogInterval);
    EXPECT_EQ(calls, (QStringList{"start"})) << "the key still down is a hold";

    clock.advance(1s);
    PostedKeys::begin();
    releaseControl();
    PostedKeys::end();
    // A single reading settles this release, unlike the three that the watchdog needs for one that
    // went missing.
    clock.advance(HotkeyManager::kWatchdogInterval);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_FALSE(manager.isHeld()) << "a release among our own keys still ends the hold";

    calls.clear();
    // By the time the keyboard is read Control is up again, so the probe gives no reason to start
    // a hold.
    PostedKeys::begin();
    pressControl();
    releaseControl();
    PostedKeys::end();
    clock.advance(HotkeyManager::kWatchdogInterval);
    EXPECT_TRUE(calls.isEmpty()) << "a key pressed and let go among ours (our own Ctrl) starts nothing";
}

TEST_F(HotkeyManagerTest, ChangingTheKeyEndsTheHoldAndForgetsTaps)
{
    pressControl();
    clock.advance(100ms);
    releaseControl();
    pressControl();
    clock.advance(100ms);
    // Changing the key ends the running hold at once, with its 100 ms reported, and starts the
    // source again.
    manager.setHotkey(HoldHotkey::Preset::rightOption);
    EXPECT_EQ(calls, (QStringList{"start", "end 100", "double", "end 100"}));
    EXPECT_EQ(source.starts, 2) << "watching again for the new key";

    calls.clear();
    // The clock has not moved since a 100 ms hold ended, so with the old tap still remembered this
    // press would count as a double tap.
    source.send(flagsChanged(61, 0x80000 | 0x40));
    EXPECT_EQ(calls, (QStringList{"start"})) << "no double tap spans the change";
}

TEST_F(HotkeyManagerTest, StopEndsAHoldAndStartIsIdempotent)
{
    // The fixture has already started the manager, so the source's count stays at 1.
    manager.start();
    EXPECT_EQ(source.starts, 1);
    pressControl();
    manager.stop();
    EXPECT_EQ(calls, (QStringList{"start", "end 0"}));
    EXPECT_FALSE(source.isListening());
    // Stopping also withdraws the watchdog's timer; one left behind would fire into a stopped
    // manager.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

class ChordHotkeyManagerTest : public HotkeyManagerTest {
protected:
    ChordHotkeyManagerTest() : HotkeyManagerTest(HoldHotkey(KeyBinding{{59, 49}, "Ctrl+Espaço"})) {}
};

TEST_F(ChordHotkeyManagerTest, TheChordsKeysStayOutOfOurWindowsWhileHeld)
{
    EXPECT_TRUE(manager.watchesOwnWindows());
    // A true result keeps the event from our own window. The space key is taken when Control is
    // already down, otherwise typing spaces would stop working.
    EXPECT_FALSE(manager.handleKey(keyDown(49))) << "a lone space is typed";
    EXPECT_FALSE(manager.handleKey(keyUp(49)));
    pressControl();
    EXPECT_TRUE(manager.handleKey(keyDown(49, kLeftControl)));
    EXPECT_EQ(calls, (QStringList{"start"}));
    // Repeats of the held space are taken too, without a second start, or they would be typed into
    // the window.
    EXPECT_TRUE(manager.handleKey(keyDown(49, kLeftControl, true)));
    EXPECT_FALSE(manager.handleKey(keyDown(40, kLeftControl))) << "other keys pass";
    // Releasing one key of the chord ends the hold even though Control is still down.
    EXPECT_TRUE(manager.handleKey(keyUp(49, kLeftControl)));
    EXPECT_EQ(calls, (QStringList{"start", "end 0"}));
}

TEST_F(ChordHotkeyManagerTest, AfterARecordingTheChordIsReadFromTheKeyboard)
{
    HotkeyRecording::begin();
    // This press falls within the recording, so no event after it tells the manager that Control
    // is down; the later start depends on asking the probe.
    pressControl();
    probe.down.insert(49);
    source.send(keyDown(49, kLeftControl));
    EXPECT_TRUE(calls.isEmpty());
    HotkeyRecording::end();
    // Space let go and pressed again with Control still down from the
    // recording: that press is the chord's.
    probe.down.remove(49);
    source.send(keyUp(49, kLeftControl));
    EXPECT_TRUE(calls.isEmpty());
    probe.down.insert(49);
    source.send(keyDown(49, kLeftControl));
    EXPECT_EQ(calls, (QStringList{"start"}));
}

TEST_F(ChordHotkeyManagerTest, TheDesktopsEventsAndOurOwnCountOnce)
{
    // The same key-down arrives from the desktop and from our window.
    pressControl();
    source.send(keyDown(49, kLeftControl));
    // The copy from our window is still taken, so no space is typed, but it starts no second hold.
    EXPECT_TRUE(manager.handleKey(keyDown(49, kLeftControl)));
    EXPECT_EQ(calls, (QStringList{"start"}));
}

TEST(HotkeyManagerModifierChordTest, AChordOfModifiersWatchesNoKeys)
{
    test::ManualClock clock;
    test::FakeKeyEventSource source;
    test::FakeKeyStateProbe probe;
    HotkeyManager manager(HoldHotkey(KeyBinding{{59, 58}, "Ctrl+Alt"}), source, probe, clock);
    int starts = 0;
    manager.onHoldStart = [&starts] { ++starts; };
    manager.start();
    // With nothing but modifiers in the chord there is no typed key to keep out of our windows.
    // The two presses together give one start.
    EXPECT_FALSE(manager.watchesOwnWindows());
    source.send(flagsChanged(59, kLeftControl));
    source.send(flagsChanged(58, kLeftControl | kLeftAlt));
    EXPECT_EQ(starts, 1);
}

TEST(HotkeyManagerAvailabilityTest, ReportsADesktopItCannotWatch)
{
    test::ManualClock clock;
    test::FakeKeyEventSource source;
    // Set before the manager is built; isAvailable then answers without start having been called.
    source.available = false;
    test::FakeKeyStateProbe probe;
    const HotkeyManager manager(HoldHotkey::leftControl(), source, probe, clock);
    EXPECT_FALSE(manager.isAvailable());
}

} // namespace
} // namespace vx
