/*
 * Fixes how a hold key is stored, read back, numbered and shown. A preset is stored as its bare
 * name, a binding as "custom:" followed by JSON. Reading cleans the key list, while writing puts
 * it out as it stands, so a binding returns unchanged only if its list was already clean. An older
 * form with one key code and a modifier mask is turned into a key list and given a new label.
 */
#include "speech/hold_hotkey.h"
#include "speech/key_label.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(HoldHotkeyTest, StorageStringsParseByTheirExactForms)
{
    struct Case {
        const char *name;
        QString stored;
        std::optional<HoldHotkey> expected;
    };
    // Caps Lock (57) and duplicates are removed before the list is cut to three: [57,59,59,0,1,2]
    // becomes [59,0,1,2] and then [59,0,1]. Cutting first would leave just 59. In the older form
    // 262144 is 0x40000, the bit for key 59, and 917504 is 0xE0000, which gives 59, 58 and 56, so
    // key 0 is the fourth and is dropped. The label is made from the keys that remain.
    const Case cases[] = {
        {"a preset", "rightCommand", HoldHotkey(HoldHotkey::Preset::rightCommand)},
        {"right Control", "rightControl", HoldHotkey(HoldHotkey::Preset::rightControl)},
        {"Fn is still read", "fnGlobe", HoldHotkey(HoldHotkey::Preset::fnGlobe)},
        {"a name with a capital first letter", "LeftControl", std::nullopt},
        {"custom without the colon", R"(custom{"keys":[59,49]})", std::nullopt},
        {"custom JSON, label kept", R"(custom:{"keys":[59,49],"label":"Ctrl+Espaço"})",
         HoldHotkey(KeyBinding{{59, 49}, "Ctrl+Espaço"})},
        {"only Caps Lock leaves no key", R"(custom:{"keys":[57],"label":"x"})", std::nullopt},
        {"duplicates dropped, a missing label is empty", R"(custom:{"keys":[59,59,49]})",
         HoldHotkey(KeyBinding{{59, 49}, ""})},
        {"at most three keys, first ones kept", R"(custom:{"keys":[57,59,59,0,1,2]})",
         HoldHotkey(KeyBinding{{59, 0, 1}, ""})},
        {"malformed JSON", "custom:{\"keys\":[59", std::nullopt},
        {"a label that is not text", R"(custom:{"keys":[59],"label":3})", std::nullopt},
        {"an older binding gets its label from its keys", R"(custom:{"keyCode":49,"modifiers":262144})",
         HoldHotkey(KeyBinding{{59, 49}, "Ctrl+Espaço"})},
        {"an older label is ignored", R"(custom:{"keyCode":49,"modifiers":262144,"label":"old"})",
         HoldHotkey(KeyBinding{{59, 49}, "Ctrl+Espaço"})},
        {"an older binding drops the fourth key", R"(custom:{"keyCode":0,"modifiers":917504})",
         HoldHotkey(KeyBinding{{59, 58, 56}, "Ctrl+Alt+Shift"})},
        {"an older Caps Lock alone", R"(custom:{"keyCode":57})", std::nullopt},
        {"an older binding without a key code", R"(custom:{"modifiers":262144})", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HoldHotkey::fromStorageString(c.stored), c.expected) << c.name;
    }
}

TEST(HoldHotkeyTest, EveryValueComesBackFromItsStorageString)
{
    QList<HoldHotkey> values = HoldHotkey::presets();
    values.append(HoldHotkey(KeyBinding{{59, 40}, "Ctrl+K ção 日本"}));
    values.append(HoldHotkey(KeyBinding{{}, "sem teclas"}));
    for (const HoldHotkey &value : values) {
        const auto back = HoldHotkey::fromStorageString(value.storageString());
        // A binding without keys can be written but not read back, since a hold key needs at least
        // one key.
        if (value.keyCodes().isEmpty()) {
            EXPECT_EQ(back, std::nullopt) << qPrintable(value.storageString());
        } else {
            EXPECT_EQ(back, value) << qPrintable(value.storageString());
        }
    }
    // Writing keeps the repeated 59 and the 57; the reading below reduces the same text to 59 and
    // 40.
    EXPECT_EQ(HoldHotkey(KeyBinding{{59, 59, 57, 40}, "x"}).storageString(), R"(custom:{"keys":[59,59,57,40],"label":"x"})");
    EXPECT_EQ(HoldHotkey::fromStorageString(R"(custom:{"keys":[59,59,57,40],"label":"x"})"),
              HoldHotkey(KeyBinding{{59, 40}, "x"}));
}

TEST(HoldHotkeyTest, KeysOfTheHoldKey)
{
    EXPECT_EQ(keyCodeForHoldHotkey(HoldHotkey::Preset::rightCommand), 54);
    EXPECT_EQ(keyCodeForHoldHotkey(HoldHotkey(KeyBinding{{56, 0}, ""})), 56);
    // The first key is the one to hold, and an empty binding gives 0. That is also the code of the
    // A key, so check for an empty list first if the difference matters.
    EXPECT_EQ(keyCodeForHoldHotkey(HoldHotkey(KeyBinding{{}, ""})), 0);
    EXPECT_EQ((KeyBinding{{59, 0, 58, 40}, ""}.regularKeys()), (QList<quint16>{0, 40}));
    // Modifiers come first in a fixed order, not by the value of their bits: 0x20000 is the lowest
    // here but gives 56, the last modifier. The limit of three keys does not apply at this step.
    EXPECT_EQ(KeyBinding::migratedKeys(0, 0x40000 | 0x80000 | 0x20000), (QList<quint16>{59, 58, 56, 0}));
    EXPECT_EQ(KeyBinding::migratedKeys(8, 0x100000 | 0x800000), (QList<quint16>{55, 63, 8}));
}

TEST(HoldHotkeyTest, PresetsReadAsThePcKeysTheyAre)
{
    EXPECT_EQ(HoldHotkey(HoldHotkey::Preset::rightControl).displayName(), "Ctrl direito");
    EXPECT_EQ(HoldHotkey(HoldHotkey::Preset::leftControl).displayName(), "Ctrl esquerdo");
    EXPECT_EQ(HoldHotkey(HoldHotkey::Preset::rightOption).displayName(), "Alt direito (AltGr)");
    EXPECT_EQ(HoldHotkey(HoldHotkey::Preset::rightCommand).displayName(), "Super direito");
    EXPECT_EQ(HoldHotkey(HoldHotkey::Preset::fnGlobe).displayName(), "Fn / Globo");
    EXPECT_EQ(HoldHotkey(KeyBinding{{60}, "Shift direito"}).displayName(), "Shift direito");
}

TEST(HoldHotkeyTest, ModifierKeyInfoCoversTheModifiersOnly)
{
    // 57 is Caps Lock, which does not count as a modifier here; 53 and 64 lie just outside the
    // range of 54 to 63.
    EXPECT_FALSE(modifierKeyInfo(57));
    EXPECT_FALSE(modifierKeyInfo(53));
    EXPECT_FALSE(modifierKeyInfo(64));
    ASSERT_TRUE(modifierKeyInfo(63));
    EXPECT_EQ(modifierKeyInfo(63)->deviceMask, 0u);
    EXPECT_EQ(modifierKeyInfo(62)->deviceBit, 0x2000u);
}

} // namespace
} // namespace vx
