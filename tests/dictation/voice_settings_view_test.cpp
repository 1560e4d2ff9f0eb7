/*
 * Exercises the voice settings view on fakes, then checks two static rules it sits beside: which
 * key grabs a hotkey amounts to, and which focused elements take text. The fixture's probes read
 * its own fields at each call, so a test plays the desktop by changing a field, moves the manual
 * clock, and then asks the view what it shows. Effects that leave the view, such as programs
 * launched, pages opened and log lines, are collected in lists and compared afterwards.
 */
#include "dictation/voice_settings_view.h"

#include "platform/focus_probe.h"
#include "platform/hot_key_registrar.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_settings.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

struct VoiceSettingsViewTest : testing::Test {
    // The probes capture this rather than copies of the fields, so a change to desktop, held or
    // hasSettingsApp after construction is seen at the next call. The permission object has to be
    // built before the view, which takes it by reference.
    VoiceSettingsViewTest()
    {
        AccessibilityPermission::Probes probes;
        probes.state = [this] { return desktop; };
        probes.launch = [this](const QString &program, const QStringList &arguments) {
            // Recorded before the answer is decided, so attempts that fail are listed too. With no
            // arguments the join is empty and the entry keeps its trailing space, as in
            // "systemsettings ".
            launched << program + u' ' + arguments.join(u' ');
            return program == QLatin1String("gnome-control-center") && hasSettingsApp;
        };
        probes.openUrl = [this](const QUrl &url) { opened << url.toString(); };
        probes.helpPage = QUrl(QStringLiteral("https://vellumix.localhost/ajuda/ditado"));
        probes.heldElsewhere = [this](quint16 keyCode, quint32 modifiers) {
            // Key and modifiers have to match together: a grab of the same key with other
            // modifiers does not count.
            return held.contains(AccessibilityPermission::KeyGrab{keyCode, modifiers});
        };
        permission = std::make_unique<AccessibilityPermission>(std::move(probes));
        view = std::make_unique<VoiceSettingsView>(settings, vocabulary, *permission, nullptr, clock);
    }

    test::LogCapture log;
    test::ManualClock clock;
    test::MemoryDefaults defaults;
    VoiceSettings settings{defaults};
    VocabularyStore vocabulary{defaults};
    // In the order of the permission log line: listen, post, ax, mic. Just post starts out denied,
    // which gives the tests one permission to grant.
    AccessibilityPermission::State desktop{true, false, true, true};
    bool hasSettingsApp = true;
    // What other programs hold, as the probe reads it.
    QList<AccessibilityPermission::KeyGrab> held;
    QStringList launched;
    QStringList opened;
    std::unique_ptr<AccessibilityPermission> permission;
    // Declared last, so it is destroyed first, while the permission, settings, vocabulary and
    // clock handed to it are still alive.
    std::unique_ptr<VoiceSettingsView> view;
};

TEST_F(VoiceSettingsViewTest, APermissionChangeShowsWithinOnePeriodWhileShownOnly)
{
    view->setShown(true);
    EXPECT_FALSE(view->canPost());
    desktop.post = true;
    // The two steps add up to exactly kRefresh, which pins the edge: still the old answer one
    // millisecond early, the new one on time.
    clock.advance(VoiceSettingsView::kRefresh - 1ms);
    EXPECT_FALSE(view->canPost());
    clock.advance(1ms);
    EXPECT_TRUE(view->canPost());

    view->setShown(false);
    desktop.post = false;
    clock.advance(10s);
    EXPECT_TRUE(view->canPost()) << "no polling while hidden";
    // An empty clock shows that hiding cancels the timer, not merely that its result is ignored.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// Another program taking the hold key shows within one period while the
// window is on screen, and choosing another key clears it at once.
TEST_F(VoiceSettingsViewTest, AKeyHeldByAnotherProgramShowsWithinOnePeriodAndFollowsTheKey)
{
    constexpr quint16 rightControl = 62;
    constexpr quint16 rightOption = 61;
    view->setShown(true);
    EXPECT_FALSE(view->keyTaken());
    // No hotkey has been chosen yet, so this also relies on key 62 being the one that new settings
    // start with.
    held = {{rightControl, 0}};
    clock.advance(VoiceSettingsView::kRefresh - 1ms);
    EXPECT_FALSE(view->keyTaken());
    clock.advance(1ms);
    EXPECT_TRUE(view->keyTaken());

    settings.setHotkey(HoldHotkey::Preset::rightOption);
    // The clock has not moved since the key changed, so the answer must come from the settings
    // change itself. Key 62 is still held, but it no longer matters.
    EXPECT_FALSE(view->keyTaken());
    held = {{rightOption, 0}};
    clock.advance(VoiceSettingsView::kRefresh);
    EXPECT_TRUE(view->keyTaken());
    held.clear();
    clock.advance(VoiceSettingsView::kRefresh);
    EXPECT_FALSE(view->keyTaken());
}

// A chord is taken from us by a grab of any of its keys with the modifiers
// its other keys hold down.
TEST(HoldKeyGrabs, EachKeyWithTheModifiersOfTheOthers)
{
    using Grab = AccessibilityPermission::KeyGrab;
    struct Case {
        const char *name;
        HoldHotkey hotkey;
        QList<Grab> grabs;
    };
    // A key's own modifier is left out of its grab. For {56, 58, 2}, key 56 goes with alt from 58,
    // key 58 with shift from 56, and key 2 with both. In {59, 49}, space is no modifier, so 59 is
    // grabbed with 0. The lists are compared in order, so grabs must follow the order of the
    // binding's keys.
    const Case cases[] = {
        {"a single modifier", HoldHotkey::Preset::leftControl, {{59, 0}}},
        {"Fn, which a PC keyboard lacks", HoldHotkey::Preset::fnGlobe, {{63, 0}}},
        {"Ctrl with space", HoldHotkey(KeyBinding{{59, 49}, QStringLiteral("⌃ Space")}),
         {{59, 0}, {49, HotKeyRegistrar::ctrl}}},
        {"Shift, Alt and D", HoldHotkey(KeyBinding{{56, 58, 2}, QStringLiteral("⇧⌥D")}),
         {{56, HotKeyRegistrar::alt}, {58, HotKeyRegistrar::shift},
          {2, HotKeyRegistrar::shift | HotKeyRegistrar::alt}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AccessibilityPermission::grabsOf(c.hotkey), c.grabs) << c.name;
    }
}

TEST_F(VoiceSettingsViewTest, BlankDisablesAddingWhileReturnStillAsksTheStore)
{
    struct Case {
        QString typed;
        bool canAdd;
        QStringList terms;
        QString left;
    };
    // The cases share one view and build on each other. The second stores the trimmed term and
    // empties the field; the third differs from it in case alone, so the store refuses it and the
    // typed text stays. It still has canAdd true, because a duplicate is found on adding, not
    // while typing.
    const Case cases[] = {
        {QStringLiteral("  \t "), false, {}, QStringLiteral("  \t ")},
        {QStringLiteral(" Vellumix "), true, {QStringLiteral("Vellumix")}, QString()},
        {QStringLiteral("vellumix"), true, {QStringLiteral("Vellumix")}, QStringLiteral("vellumix")},
    };
    for (const Case &c : cases) {
        view->setNewTerm(c.typed);
        EXPECT_EQ(view->canAdd(), c.canAdd) << c.typed.toStdString();
        view->add(); // Return in the field
        EXPECT_EQ(view->terms(), c.terms) << c.typed.toStdString();
        EXPECT_EQ(view->newTerm(), c.left) << c.typed.toStdString();
    }
    view->remove(QStringLiteral("Vellumix"));
    EXPECT_TRUE(view->terms().isEmpty());
}

TEST_F(VoiceSettingsViewTest, TheSwitchAsksForPermissionsOnlyWhenTurnedOn)
{
    view->setEnabled(true);
    EXPECT_TRUE(settings.enabled());
    EXPECT_EQ(log.lines().filter(QStringLiteral("voice permissions: listen=1 post=0 ax=1 mic=1")).size(), 1);
    view->setEnabled(false);
    EXPECT_FALSE(settings.enabled());
    // The shorter filter matches the line whatever its values, so a second line written on turning
    // off would make this 2.
    EXPECT_EQ(log.lines().filter(QStringLiteral("voice permissions:")).size(), 1);
}

TEST_F(VoiceSettingsViewTest, AbrirAjustesOpensTheDesktopsSettingsElseTheHelpPage)
{
    view->openSettings(2);
    EXPECT_EQ(launched, QStringList{QStringLiteral("gnome-control-center sound")});
    EXPECT_TRUE(opened.isEmpty());
    // Now each launch fails, so the view has to go through both programs in turn before it falls
    // back to the help page.
    hasSettingsApp = false;
    launched.clear();
    view->openSettings(0);
    EXPECT_EQ(launched, (QStringList{QStringLiteral("gnome-control-center universal-access"),
                                     QStringLiteral("systemsettings ")}));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://vellumix.localhost/ajuda/ditado")});
}

TEST(FocusVerdict, TextTakingRolesAndEditableElements)
{
    constexpr quint32 kEditable = 1u << 7;
    struct Case {
        const char *name;
        quint32 role;
        quint32 states;
        FocusProbe::Verdict verdict;
    };
    // The combo box rows share role 11 and differ in the editable bit alone, so there the state
    // decides. The first four roles take text with no state set.
    const Case cases[] = {
        {"entry", 79, 0, FocusProbe::Verdict::textField},
        {"text", 61, 0, FocusProbe::Verdict::textField},
        {"password text", 40, 0, FocusProbe::Verdict::textField},
        {"terminal", 60, 0, FocusProbe::Verdict::textField},
        {"editable combo box", 11, kEditable, FocusProbe::Verdict::textField},
        {"combo box", 11, 0, FocusProbe::Verdict::noTextField},
        {"editable paragraph", 73, kEditable, FocusProbe::Verdict::textField},
        {"push button", 43, 0, FocusProbe::Verdict::noTextField},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FocusProbe::judge(c.role, c.states, 0), c.verdict) << c.name;
    }
}

} // namespace
} // namespace vx
