/*
 * Checks how key codes become the text shown for a shortcut. Names are joined with plus signs in
 * the order of the keys, and a modifier has a short name in a chord but its full name when alone.
 * For other keys a special name comes first, then the typed character in upper case, then the US
 * name of the position, and at last "Tecla" with the number.
 */
#include "speech/key_label.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(KeyLabelTest, ChordsReadInTheApplicationsKeyStyle)
{
    struct Case {
        const char *name;
        QList<quint16> keys;
        // What the current layout types for a key code. A missing entry or a control character
        // falls through to the US name, so key 12 with "\r" reads Q.
        QHash<quint16, QString> characters;
        QString expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}, ""},
        {"modifiers then a key", {59, 58, 0}, {}, "Ctrl+Alt+A"},
        {"a key then a modifier", {0, 59}, {}, "A+Ctrl"},
        {"two keys", {0, 1}, {}, "A+S"},
        {"the space bar", {59, 49}, {}, "Ctrl+Espaço"},
        {"a lone modifier by its full name", {63}, {}, "Fn / Globo"},
        {"right Shift alone", {60}, {}, "Shift direito"},
        {"AltGr alone", {61}, {}, "Alt direito (AltGr)"},
        {"Caps Lock alone has no modifier name", {57}, {}, "Tecla 57"},
        {"Caps Lock in a chord", {57, 0}, {}, "Tecla 57+A"},
        {"the space bar alone", {49}, {}, "Espaço"},
        {"the typed character wins over the US one", {12}, {{12, "a"}}, "A"},
        {"a control character falls back", {12}, {{12, "\r"}}, "Q"},
        {"a special name wins over the typed one", {36}, {{36, "x"}}, "Return"},
        {"a key without a name", {130}, {}, "Tecla 130"},
        {"non-ASCII typed characters", {59, 41}, {{41, "ç"}}, "Ctrl+Ç"},
        {"the right-hand modifiers", {62, 54, 40}, {}, "Ctrl+Super+K"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KeyLabel::chordLabel(c.keys, c.characters), c.expected) << c.name;
    }
}

TEST(KeyLabelTest, UsKeyNamesFollowTheirPositions)
{
    EXPECT_EQ(KeyLabel::asciiKeyName(8), "C");
    EXPECT_EQ(KeyLabel::asciiKeyName(42), "\\");
    EXPECT_EQ(KeyLabel::asciiKeyName(50), "`");
    EXPECT_EQ(KeyLabel::asciiKeyName(10), std::nullopt);
    // The space bar has no name in this lookup, although a chord shows it as Espaço.
    EXPECT_EQ(KeyLabel::asciiKeyName(49), std::nullopt);
    EXPECT_EQ(KeyLabel::asciiKeyName(51), std::nullopt);
    EXPECT_EQ(KeyLabel::specialKeyName(117), "Apagar à frente");
}

} // namespace
} // namespace vx
