/*
 * Checks the translation between X11 keycodes and the key codes used in KeyEvent, and the flag
 * words that describe held modifiers. The table is tested in both directions, then flagsOf for
 * sets of held keys. LocalKeyMonitor::translate builds on both: it takes a QKeyEvent, maps its
 * native scan code and works out flags from the native modifier state, helped by a KeyStateProbe
 * when one is given.
 */
#include "platform/key_codes.h"
#include "platform/key_event_source.h"
#include "platform/local_key_monitor.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(KeyCodesTest, TheTableGoesBothWays)
{
    struct Case {
        const char *name;
        quint16 keyCode;
        quint8 x11;
    };
    const Case cases[] = {
        {"left Ctrl", 59, 37},   {"AltGr", 61, 108},  {"right Super", 54, 134}, {"left Super", 55, 133},
        {"right Ctrl", 62, 105}, {"left Alt", 58, 64}, {"C", 8, 54},            {"backslash", 42, 51},
        {"space", 49, 65},       {"Esc", 53, 9},       {"Backspace", 51, 22},   {"Delete", 117, 119},
        {"F1", 122, 67},         {"F20", 90, 198},     {"Up", 126, 111},        {"Caps Lock", 57, 66},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KeyCodes::toX11(c.keyCode), c.x11) << c.name;
        EXPECT_EQ(KeyCodes::fromX11(c.x11), c.keyCode) << c.name;
    }
    EXPECT_EQ(KeyCodes::toX11(63), std::nullopt) << "Fn has no keycode on a PC keyboard";
    // The counter is an int because a quint8 would wrap from 255 to 0 and never reach 256.
    // Keycodes without a key code are skipped; each mapped one must lead back to itself, so two
    // X11 keycodes cannot share one key code.
    for (int x11 = 0; x11 < 256; ++x11) {
        if (const auto code = KeyCodes::fromX11(quint8(x11))) {
            EXPECT_EQ(KeyCodes::toX11(*code), x11) << "one key per keycode, " << x11;
        }
    }
}

TEST(KeyCodesTest, FlagsCarryTheSideOfEachModifier)
{
    // Each modifier adds a bit for its kind and one for its side. Key 59, left Ctrl, gives 0x40000
    // and 0x01; 61, AltGr, gives 0x80000 and 0x40. Right Ctrl, 62, shares 0x40000 with the left
    // one but has 0x2000 as its side bit.
    EXPECT_EQ(KeyCodes::flagsOf({59, 61}), 0x40000u | 0x01 | 0x80000 | 0x40);
    EXPECT_EQ(KeyCodes::flagsOf({62, 54}), 0x40000u | 0x2000 | 0x100000 | 0x10);
    EXPECT_EQ(KeyCodes::flagsOf({}), 0u);
}

// A keyboard whose held keys are fixed when it is built. isDown gives a definite yes or no for
// every key code, never an empty optional.
class ProbeOf final : public KeyStateProbe {
public:
    explicit ProbeOf(QSet<quint16> down) : m_down(std::move(down)) {}
    std::optional<bool> isDown(quint16 keyCode) const override { return m_down.contains(keyCode); }

private:
    QSet<quint16> m_down;
};

TEST(LocalKeyMonitorTest, QtKeyEventsBecomeKeyEvents)
{
    // These are X11's ControlMask and Mod1Mask. The mask says that a modifier is held but not on
    // which side.
    constexpr quint32 ctrlState = 0x04;
    constexpr quint32 altState = 0x08;
    struct Case {
        const char *name;
        QKeyEvent event;
        std::optional<KeyEvent> expected;
    };
    const ProbeOf rightCtrl({62});
    // The numbers after the Qt modifiers are the native scan code, the native virtual key and the
    // native modifier state. X11 reports the state from before the event: left Ctrl going down
    // arrives with state 0 yet must yield 0x40001, and going up it arrives with ctrlState yet must
    // yield 0. K gets 0xC0000, both kinds without a side bit, and its control character "\v" is
    // dropped. Key code 0 is a real key, A, so "no key" has to be nullopt.
    const Case cases[] = {
        {"left Ctrl going down", QKeyEvent(QEvent::KeyPress, Qt::Key_Control, {}, 37, 0, 0),
         KeyEvent{KeyEvent::Type::flagsChanged, 59, 0x40001, false, std::nullopt}},
        {"left Ctrl going up", QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, {}, 37, 0, ctrlState),
         KeyEvent{KeyEvent::Type::flagsChanged, 59, 0, false, std::nullopt}},
        {"K with Ctrl and Alt held", QKeyEvent(QEvent::KeyPress, Qt::Key_K, {}, 45, 0, ctrlState | altState, "\v"),
         KeyEvent{KeyEvent::Type::keyDown, 40, 0xC0000, false, std::nullopt}},
        {"an auto-repeat", QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, 38, 0, 0, "a", true),
         KeyEvent{KeyEvent::Type::keyDown, 0, 0, true, "a"}},
        {"Caps Lock is a flags change", QKeyEvent(QEvent::KeyPress, Qt::Key_CapsLock, {}, 66, 0, 0),
         KeyEvent{KeyEvent::Type::flagsChanged, 57, 0, false, std::nullopt}},
        {"a keycode without a key code", QKeyEvent(QEvent::KeyPress, Qt::Key_Launch0, {}, 250, 0, 0), std::nullopt},
        {"a synthetic event without a keycode", QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, 0, 0, 0), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LocalKeyMonitor::translate(c.event, nullptr, nullptr), c.expected) << c.name;
    }
    // With the keyboard's state, the side of the other held Ctrl is known.
    const QKeyEvent altWithRightCtrl(QEvent::KeyPress, Qt::Key_Alt, {}, 64, 0, ctrlState);
    // The state mask supplies Ctrl, and the probe, which has 62 down, adds its right side: 0x40000
    // | 0x2000. The pressed key, X11 keycode 64 or key code 58, adds left Alt: 0x80000 | 0x20.
    EXPECT_EQ(LocalKeyMonitor::translate(altWithRightCtrl, &rightCtrl, nullptr),
              (KeyEvent{KeyEvent::Type::flagsChanged, 58, 0x40000 | 0x2000 | 0x80000 | 0x20, false, std::nullopt}));
}

} // namespace
} // namespace vx
