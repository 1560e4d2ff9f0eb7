/*
 * Tests how a window's instance and class names decide the way text is put into it: typed key by
 * key, pasted the way terminals expect, or pasted normally.
 */
#include "platform/foreground_app.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(TextEntryTest, AWindowsClassSaysHowItTakesText)
{
    struct Case {
        const char *instance;
        const char *className;
        TextEntry entry;
    };
    // "someterm" is no particular program: a name that merely looks like a terminal falls to
    // typing, while the terminals listed with terminalPaste are recognised by name, "konsole" and
    // "kitty" without any "term" in them. Everything else gets a plain paste, including a window
    // with no names at all.
    const Case cases[] = {
        {"xterm", "XTerm", TextEntry::typing},
        {"uxterm", "UXTerm", TextEntry::typing},
        {"urxvt", "URxvt", TextEntry::typing},
        {"st-256color", "st-256color", TextEntry::typing},
        {"someterm", "SomeTerm", TextEntry::typing},
        {"gnome-terminal-server", "Gnome-terminal", TextEntry::terminalPaste},
        {"konsole", "konsole", TextEntry::terminalPaste},
        {"kitty", "kitty", TextEntry::terminalPaste},
        {"xfce4-terminal", "Xfce4-terminal", TextEntry::terminalPaste},
        {"dictation-target", "dictation-target", TextEntry::paste},
        {"gedit", "Gedit", TextEntry::paste},
        {"", "", TextEntry::paste},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ForegroundApp::textEntryOf(QString::fromLatin1(c.instance), QString::fromLatin1(c.className)),
                  c.entry)
            << c.instance;
    }
}

} // namespace
} // namespace vx
