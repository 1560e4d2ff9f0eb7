/*
 * Checks how the voice settings are read from a key-value store, written back and announced. A
 * value that is missing, of the wrong type or unreadable gives the default instead of an error,
 * and reading leaves the store as it was. Setters write every time but signal only when the value
 * differs. A second VoiceSettings on the same MemoryDefaults plays the part of the next launch.
 */
#include "speech/voice_settings.h"

#include "support/memory_defaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::MemoryDefaults;

// Right Control: the left one belongs to every Ctrl shortcut.
TEST(VoiceSettings, AFreshStoreIsOffRightControlNoReturnAndSendsToTheAssistant)
{
    MemoryDefaults defaults;
    VoiceSettings settings(defaults);
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(settings.hotkey(), HoldHotkey(HoldHotkey::Preset::rightControl));
    EXPECT_FALSE(settings.pressReturnAfterPaste());
    EXPECT_TRUE(settings.sendToTolvarWithoutTextField());
    // The defaults are only answered, not saved, so a fresh store stays empty until something is
    // set.
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST(VoiceSettings, StoredValuesReadBackOrFallBack)
{
    struct Case {
        const char *name;
        QString key;
        QJsonValue stored;
        // Runs on a VoiceSettings built after the value was stored, so it tests reading alone.
        std::function<bool(const VoiceSettings &)> holds;
    };
    // Must outlive the table, since one predicate below holds it by reference; only its label is
    // used there.
    const KeyBinding chord{{59, 40}, "⌃ K"};
    // Names are matched with their case, so "leftcontrol" falls back. In the normalised row,
    // [59,57,59,40,12,13] reads as {59,40,12}: the second 59, the 57 and the 13 are gone and the
    // order is kept.
    const Case cases[] = {
        {"a preset", "tolvar.voice.hotkey", "rightOption",
         [](const VoiceSettings &s) { return s.hotkey() == HoldHotkey(HoldHotkey::Preset::rightOption); }},
        {"left Control, chosen", "tolvar.voice.hotkey", "leftControl",
         [](const VoiceSettings &s) { return s.hotkey() == HoldHotkey::leftControl(); }},
        {"a name in another case is the default key", "tolvar.voice.hotkey", "leftcontrol",
         [](const VoiceSettings &s) { return s.hotkey() == HoldHotkey::standard(); }},
        {"a custom binding that no longer decodes", "tolvar.voice.hotkey", "custom:{\"keys\":\"x\"}",
         [](const VoiceSettings &s) { return s.hotkey() == HoldHotkey::standard(); }},
        {"a custom binding is normalised", "tolvar.voice.hotkey", R"(custom:{"keys":[59,57,59,40,12,13],"label":"⌃ K"})",
         [&chord](const VoiceSettings &s) { return s.hotkey().binding() == KeyBinding{{59, 40, 12}, chord.label}; }},
        {"a non-boolean send setting reads true", "tolvar.voice.sendToTolvarWithoutTextField", "no",
         [](const VoiceSettings &s) { return s.sendToTolvarWithoutTextField(); }},
        {"a stored false wins over the default", "tolvar.voice.sendToTolvarWithoutTextField", false,
         [](const VoiceSettings &s) { return !s.sendToTolvarWithoutTextField(); }},
        {"a non-boolean switch reads off", "tolvar.voice.enabled", 1, [](const VoiceSettings &s) { return !s.enabled(); }},
    };
    for (const Case &c : cases) {
        MemoryDefaults defaults;
        // Stored before the settings are built, as a value left by an earlier run would be.
        defaults.setValue(c.key, c.stored);
        VoiceSettings settings(defaults);
        EXPECT_TRUE(c.holds(settings)) << c.name;
        // Reading writes nothing back.
        EXPECT_EQ(defaults.value(c.key), c.stored) << c.name;
    }
}

TEST(VoiceSettings, ACustomKeyAndTheFlagsSurviveANewInstance)
{
    MemoryDefaults defaults;
    const HoldHotkey chord(KeyBinding{{59, 58}, "⌃⌥"});
    {
        // The inner scope ends this instance before the next is built, so whatever the second one
        // knows came from the store.
        VoiceSettings settings(defaults);
        settings.setHotkey(chord);
        settings.setEnabled(true);
        settings.setPressReturnAfterPaste(true);
        settings.setSendToTolvarWithoutTextField(false);
    }
    // Compared as exact text, so the "custom:" prefix, the key order and the spacing are all part
    // of the stored format.
    EXPECT_EQ(defaults.stringValue("tolvar.voice.hotkey"), R"(custom:{"keys":[59,58],"label":"⌃⌥"})");
    VoiceSettings again(defaults);
    EXPECT_EQ(again.hotkey(), chord);
    EXPECT_TRUE(again.enabled());
    EXPECT_TRUE(again.pressReturnAfterPaste());
    EXPECT_FALSE(again.sendToTolvarWithoutTextField());
}

TEST(VoiceSettings, EveryAssignmentWritesButOnlyChangesAreTold)
{
    MemoryDefaults defaults;
    VoiceSettings settings(defaults);
    QSignalSpy enabled(&settings, &VoiceSettings::enabledChanged);
    QSignalSpy hotkey(&settings, &VoiceSettings::hotkeyChanged);
    // Both calls assign what the settings already answer, so nothing is signalled. The store was
    // empty until now, though, and afterwards holds both values.
    settings.setEnabled(false);
    settings.setHotkey(HoldHotkey::standard());
    EXPECT_EQ(enabled.count(), 0);
    EXPECT_EQ(hotkey.count(), 0);
    EXPECT_EQ(defaults.boolValue("tolvar.voice.enabled"), false);
    EXPECT_EQ(defaults.stringValue("tolvar.voice.hotkey"), "rightControl");

    settings.setHotkey(HoldHotkey(KeyBinding{{59, 40}, "⌃ K"}));
    settings.setHotkey(HoldHotkey(KeyBinding{{59, 40}, "⌃ K"}));
    settings.setHotkey(HoldHotkey(KeyBinding{{59, 40}, "Ctrl K"}));
    // The first binding replaces the default and counts, the second is equal and does not, and the
    // third differs only in its label and counts: 2.
    EXPECT_EQ(hotkey.count(), 2);
}
