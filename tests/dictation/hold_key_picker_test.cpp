/*
 * Feeds key events to a picker that records the key to hold for dictation, and checks what ends up
 * in the settings. A recording begins with startRecording, takes events through capture, and ends
 * by itself on a release or a third key; stopRecording ends it without storing anything. The
 * finished binding goes to VoiceSettings, from which the menu items, the current index and the
 * hint follow. While a recording runs it also holds HotkeyRecording active, a state shared by the
 * whole process, so a test that left it on would disturb the ones after it.
 */
#include "dictation/hold_key_picker.h"
#include "speech/hotkey_recording.h"
#include "speech/voice_settings.h"
#include "support/fake_keyboard.h"
#include "support/memory_defaults.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::flagsChanged;
using test::keyDown;
using test::keyUp;

// A flags event carries the modifiers still down after the change: or-ing two values describes
// both held, and a value without a modifier's bits is that modifier's release.
constexpr quint64 kLeftControl = 0x40000 | 0x01;
constexpr quint64 kLeftAlt = 0x80000 | 0x20;
constexpr quint64 kRightShift = 0x20000 | 0x04;

// One step of a recording; taken is what capture has to return, true when the picker keeps the
// event and false when it lets it pass.
struct Event {
    KeyEvent event;
    bool taken;
};

class HoldKeyPickerTest : public ::testing::Test {
protected:
    // The monitor factory drops the handler it is given and returns a bare QObject, so no events
    // arrive by themselves and the tests call capture directly.
    HoldKeyPickerTest()
        : picker(settings, [this](KeyEventHandler) {
              ++monitors;
              return std::make_unique<QObject>();
          })
    {
    }

    // Order matters here: settings refer to defaults and the picker to settings, so each is built
    // before its user and destroyed after it.
    test::MemoryDefaults defaults;
    VoiceSettings settings{defaults};
    int monitors = 0;
    HoldKeyPicker picker;
};

TEST_F(HoldKeyPickerTest, RecordingsOfMappedEvents)
{
    struct Case {
        const char *name;
        QList<Event> events;
        HoldHotkey expected;
    };
    // None of the cases expects A+S, so a recording that stored nothing cannot pass by leaving the
    // old key in place.
    const HoldHotkey start(KeyBinding{{0, 1}, "A+S"});
    // The binding lists keys in the order pressed, and letting go of one modifier is enough to
    // finish: with Control and Alt held, releasing Control stores {59, 58} while Alt is still
    // down. With A, S and D the third key-down stores {0, 1, 2}, so the F after it finds no
    // recording and returns false.
    const Case cases[] = {
        {"left Control alone is its preset",
         {{flagsChanged(59, kLeftControl), true}, {flagsChanged(59, 0), true}},
         HoldHotkey::leftControl()},
        {"right Shift alone is a custom key",
         {{flagsChanged(60, kRightShift), true}, {flagsChanged(60, 0), true}},
         HoldHotkey(KeyBinding{{60}, "Shift direito"})},
        {"Control, Alt, then letting go of Control",
         {{flagsChanged(59, kLeftControl), true},
          {flagsChanged(58, kLeftControl | kLeftAlt), true},
          {flagsChanged(59, kLeftAlt), true}},
         HoldHotkey(KeyBinding{{59, 58}, "Ctrl+Alt"})},
        {"Control+K, K let go, then Control",
         {{flagsChanged(59, kLeftControl), true},
          {keyDown(40, kLeftControl, false, "k"), true},
          {keyUp(40, kLeftControl), true},
          {flagsChanged(59, 0), true}},
         HoldHotkey(KeyBinding{{59, 40}, "Ctrl+K"})},
        {"Esc after another key is recorded",
         {{flagsChanged(59, kLeftControl), true}, {keyDown(53, kLeftControl), true}, {flagsChanged(59, 0), true}},
         HoldHotkey(KeyBinding{{59, 53}, "Ctrl+Esc"})},
        {"Caps Lock passes and is not recorded",
         {{flagsChanged(57, 0x10000), false}, {keyDown(0, 0x10000, false, "a"), true}, {keyUp(0), true}},
         HoldHotkey(KeyBinding{{0}, "A"})},
        {"a repeat before anything is recorded passes",
         {{keyDown(1, 0, true), false}, {keyDown(0, 0, false, "a"), true}, {keyDown(0, 0, true), true}, {keyUp(0), true}},
         HoldHotkey(KeyBinding{{0}, "A"})},
        {"a third key finishes at once",
         {{keyDown(0, 0, false, "a"), true}, {keyDown(1, 0, false, "s"), true}, {keyDown(2, 0, false, "d"), true},
          {keyDown(3, 0, false, "f"), false}},
         HoldHotkey(KeyBinding{{0, 1, 2}, "A+S+D"})},
        {"the same key twice is recorded once",
         {{keyDown(0, 0, false, "a"), true}, {keyDown(0, 0, false, "a"), true}, {keyUp(0), true}},
         HoldHotkey(KeyBinding{{0}, "A"})},
        {"the typed character names the key",
         {{flagsChanged(59, kLeftControl), true}, {keyDown(41, kLeftControl, false, "ç"), true}, {flagsChanged(59, 0), true}},
         HoldHotkey(KeyBinding{{59, 41}, "Ctrl+Ç"})},
    };
    for (const Case &c : cases) {
        // One picker and one settings object serve all cases, so the result of the previous case
        // is overwritten first.
        settings.setHotkey(start);
        picker.startRecording();
        ASSERT_TRUE(HotkeyRecording::isActive()) << c.name;
        int index = 0;
        for (const Event &step : c.events) {
            EXPECT_EQ(picker.capture(step.event), step.taken) << c.name << ", event " << index;
            ++index;
        }
        EXPECT_FALSE(picker.isRecording()) << c.name;
        EXPECT_FALSE(HotkeyRecording::isActive()) << c.name;
        EXPECT_EQ(settings.hotkey(), c.expected) << c.name;
    }
}

TEST_F(HoldKeyPickerTest, EscapeFirstCancels)
{
    picker.startRecording();
    // Esc cancels when nothing is recorded yet and no modifier is down; the key in the settings
    // stays the standard one.
    EXPECT_TRUE(picker.capture(keyDown(53)));
    EXPECT_FALSE(picker.isRecording());
    EXPECT_FALSE(HotkeyRecording::isActive());
    EXPECT_EQ(settings.hotkey(), HoldHotkey::standard());

    picker.startRecording();
    // The Control bits come with the Esc event itself, with no flags event before it, so 53 is
    // recorded and 59 is not.
    EXPECT_TRUE(picker.capture(keyDown(53, kLeftControl))) << "Esc with a modifier held is recorded";
    EXPECT_EQ(picker.recorded(), (QList<quint16>{53}));
    picker.stopRecording();
}

TEST_F(HoldKeyPickerTest, ShowsWhatIsPressedWhileRecording)
{
    picker.startRecording();
    // Until a key is recorded the text is a prompt; after that it names the keys so far.
    EXPECT_EQ(picker.recordingText(), "Aperte até 3 teclas…");
    picker.capture(flagsChanged(59, kLeftControl));
    picker.capture(keyDown(40, kLeftControl, false, "k"));
    EXPECT_EQ(picker.recordingText(), "Ctrl+K");
    picker.stopRecording();
    EXPECT_EQ(settings.hotkey(), HoldHotkey::standard()) << "cancelling keeps the key";
}

TEST_F(HoldKeyPickerTest, TheMenuListsPresetsAndTheCustomKey)
{
    EXPECT_EQ(picker.items(), (QStringList{"Ctrl direito", "Ctrl esquerdo", "Alt direito (AltGr)", "Super direito"}));
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_EQ(picker.hint(), "Segure Ctrl direito para ditar. Um toque rápido ou um atalho com ela não envia nada.");

    // A key that matches no preset is added as a fifth entry, so its index is 4, right after
    // presets 0 to 3.
    settings.setHotkey(HoldHotkey(KeyBinding{{60}, "Shift direito"}));
    EXPECT_EQ(picker.items().size(), 5);
    EXPECT_EQ(picker.items().last(), "Shift direito");
    EXPECT_EQ(picker.currentIndex(), 4);
    EXPECT_EQ(picker.hint(), "Segure Shift direito para ditar. Um toque rápido ou um atalho com ela não envia nada.");

    // Index 2 is the Alt direito entry, which is why rightOption is expected.
    picker.choose(2);
    EXPECT_EQ(settings.hotkey(), HoldHotkey(HoldHotkey::Preset::rightOption));
    EXPECT_EQ(picker.items().size(), 4) << "the custom key is not remembered";

    // Once fnGlobe is the key, it is listed at index 3, where Super direito stood before.
    settings.setHotkey(HoldHotkey::Preset::fnGlobe);
    EXPECT_EQ(picker.items().at(3), "Fn / Globo (não funciona neste teclado)");
    EXPECT_EQ(picker.currentIndex(), 3);
}

TEST_F(HoldKeyPickerTest, RecordersCountSoOneEndingNeverClearsTheOther)
{
    // The outer begin makes one recorder and the picker a second; when the picker stops, one is
    // left and the state stays active until the matching end.
    HotkeyRecording::begin();
    picker.startRecording();
    picker.stopRecording();
    EXPECT_TRUE(HotkeyRecording::isActive());
    HotkeyRecording::end();
    EXPECT_FALSE(HotkeyRecording::isActive());
}

TEST(HoldKeyPickerLifetimeTest, GoingAwayWhileRecordingClearsTheFlag)
{
    test::MemoryDefaults defaults;
    VoiceSettings settings(defaults);
    {
        // The scope destroys the picker with Control recorded but not released. Its destructor has
        // to end the recording, and the half-made binding must not reach the settings.
        HoldKeyPicker picker(settings, [](KeyEventHandler) { return std::make_unique<QObject>(); });
        picker.startRecording();
        picker.capture(flagsChanged(59, kLeftControl));
    }
    EXPECT_FALSE(HotkeyRecording::isActive());
    EXPECT_EQ(settings.hotkey(), HoldHotkey::standard());
}

} // namespace
} // namespace vx
