/*
 * Checks how the copilot's toggle and hide keys are read, validated, stored, registered and
 * recorded, with no real desktop involved. CopilotHotKeys takes stored values from MemoryDefaults,
 * key names from a layout function and registrations from FakeRegistrar, whose log shows the order
 * of calls and whose live table lets a test press a key. The row tests put a CopilotHotKeyRow on
 * the same fixture and hand it key events directly. GlobalHotKeys, which turns combinations into
 * numbered desktop grabs, runs against FakeDesktopGrabs instead. HotkeyRecording::isActive() is
 * read without an object, so the tests check that it goes off again when a recording ends.
 */
#include "copilot/copilot_hot_key_row.h"
#include "copilot/copilot_hot_keys.h"
#include "copilot/global_hot_key.h"
#include "platform/hot_key_registrar.h"
#include "speech/hotkey_recording.h"
#include "speech/key_label.h"
#include "support/fake_keyboard.h"
#include "support/log_capture.h"
#include "support/memory_defaults.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace vx {
namespace {

using Slot = CopilotHotKeys::Slot;

// kCmd shows up as "Super" in labels and kAlt as "Alt". kCtrl | kAlt is 0x1800, the number the
// storage check in ANewKeyIsRegisteredBeforeTheOldOneIsGivenBack expects.
constexpr quint32 kCmd = HotKeyCombo::kCommand;
constexpr quint32 kShift = HotKeyCombo::kShift;
constexpr quint32 kAlt = HotKeyCombo::kOption;
constexpr quint32 kCtrl = HotKeyCombo::kControl;

// Registrations as the desktop would take them, with a log of what happened
// in order and a set of combinations other programs hold.
class FakeRegistrar final : public HotKeyRegistering {
public:
    // Holds a reference to the registrar, which must therefore outlive it. Destroying a
    // Registration without calling unregister() leaves its action in the live table, so a key that
    // was dropped but not given back still shows up in a test.
    class Registration final : public HotKeyRegistration {
    public:
        Registration(FakeRegistrar &owner, HotKeyCombo combo) : m_owner(owner), m_combo(combo) {}
        void unregister() override
        {
            m_owner.log.append(QStringLiteral("unregister %1").arg(m_owner.name(m_combo)));
            m_owner.live.remove(m_owner.name(m_combo));
        }

    private:
        FakeRegistrar &m_owner;
        HotKeyCombo m_combo;
    };

    // A combination in taken is logged as refused and answered with null, and live stays as it
    // was. Otherwise the action goes into live under the combination's label, so there is one
    // entry per combination: registering it twice keeps the later action, and one unregister()
    // removes it.
    std::unique_ptr<HotKeyRegistration> registerCombo(const HotKeyCombo &combo, std::function<void()> action) override
    {
        if (taken.contains(name(combo))) {
            log.append(QStringLiteral("refused %1").arg(name(combo)));
            return nullptr;
        }
        log.append(QStringLiteral("register %1").arg(name(combo)));
        live.insert(name(combo), std::move(action));
        return std::make_unique<Registration>(*this, combo);
    }

    // The empty lookup makes the label use US key names, so log, taken and live all share keys
    // such as "Ctrl+Alt+K" whatever layout the test gives CopilotHotKeys.
    static QString name(const HotKeyCombo &combo) { return combo.label({}); }
    // An unknown combination yields an empty function and the press does nothing. The action is
    // copied out of the table first, so it may unregister its own key while it runs.
    void press(const QString &combo) const
    {
        if (const auto action = live.value(combo)) {
            action();
        }
    }

    QStringList log;
    QSet<QString> taken;
    QHash<QString, std::function<void()>> live;
};

class CopilotHotKeysTest : public ::testing::Test {
protected:
    // Stands in for the keyboard layout: the US name of the key in lower case, the way a layout
    // reports an unshifted character, or nullopt for a key without such a name.
    static std::optional<QString> usLayout(quint16 keyCode)
    {
        const auto name = KeyLabel::asciiKeyName(keyCode);
        return name ? std::optional<QString>(name->toLower()) : std::nullopt;
    }

    test::MemoryDefaults defaults;
    FakeRegistrar registrar;
    // Declared last because it uses defaults and registrar: members are destroyed in reverse
    // order, so both are still there when it goes.
    std::unique_ptr<CopilotHotKeys> hotKeys = std::make_unique<CopilotHotKeys>(defaults, registrar, &usLayout);
};

TEST_F(CopilotHotKeysTest, StoredSlotsReadAsWritten)
{
    struct Case {
        const char *name;
        std::optional<QJsonValue> stored;
        std::optional<HotKeyCombo> expected;
    };
    // An absent value and an unreadable one differ: only the absent one gives the default, the
    // others leave the slot without a key. In the masking case 0x5B01 is stored and 0x1B00 is
    // left, the four modifiers together.
    const Case cases[] = {
        {"nothing stored is the default", std::nullopt, HotKeyCombo{8, kAlt | kShift}},
        {"an empty dictionary is no key", QJsonObject{}, std::nullopt},
        {"a key", QJsonObject{{"keyCode", 40}, {"modifiers", int(kCtrl | kAlt)}}, HotKeyCombo{40, kCtrl | kAlt}},
        {"other bits are masked", QJsonObject{{"keyCode", 40}, {"modifiers", 0x1B00 | 0x4000 | 0x1}},
         HotKeyCombo{40, 0x1B00}},
        {"a missing modifier entry is no key", QJsonObject{{"keyCode", 40}}, std::nullopt},
        {"a text entry is no key", QJsonObject{{"keyCode", "40"}, {"modifiers", 0}}, std::nullopt},
        {"a fraction is no key", QJsonObject{{"keyCode", 40.5}, {"modifiers", 0}}, std::nullopt},
        {"a negative number is no key", QJsonObject{{"keyCode", -1}, {"modifiers", 0}}, std::nullopt},
        {"a key code beyond the keyboard's is no key", QJsonObject{{"keyCode", 70000}, {"modifiers", 0x100}}, std::nullopt},
        {"a value that is not a dictionary is no key", QJsonValue(8), std::nullopt},
    };
    for (const Case &c : cases) {
        // Each case gets its own store, so a value from one case can't be read by the next.
        test::MemoryDefaults stored;
        if (c.stored) {
            stored.setValue("copilot.hotkey.toggle", *c.stored);
        }
        const CopilotHotKeys read(stored, registrar, &usLayout);
        EXPECT_EQ(read.combo(Slot::toggle), c.expected) << c.name;
    }
    EXPECT_EQ(hotKeys->combo(Slot::hide), (HotKeyCombo{42, kAlt | kShift})) << "Ctrl+\\ is the main window's list";
}

TEST_F(CopilotHotKeysTest, ConflictsInTheirOrder)
{
    struct Case {
        const char *name;
        Slot slot;
        HotKeyCombo combo;
        std::optional<HotKeyProblem> expected;
    };
    // Where two rules could apply, the row fixes which problem is reported. Alt+Shift+C on the
    // hide slot is the toggle slot's default and must come back as sameAsOther. Function keys pass
    // without a modifier, while Shift does not count as one for an ordinary key.
    const Case cases[] = {
        {"Shift alone is no modifier", Slot::toggle, {0, kShift}, HotKeyProblem::needsModifier},
        {"a key alone", Slot::toggle, {40, 0}, HotKeyProblem::needsModifier},
        {"F5 alone", Slot::toggle, {96, 0}, std::nullopt},
        {"F20 with Shift", Slot::toggle, {90, kShift}, std::nullopt},
        {"the other slot's key, before the menu check", Slot::hide, {8, kAlt | kShift}, HotKeyProblem::sameAsOther},
        {"Ctrl+N, a new sticky", Slot::toggle, {45, kCtrl}, HotKeyProblem::usedByMenu},
        {"Ctrl+K, open", Slot::hide, {40, kCtrl}, HotKeyProblem::usedByMenu},
        {"Ctrl+Alt+B, a new board", Slot::toggle, {11, kCtrl | kAlt}, HotKeyProblem::usedByMenu},
        {"Ctrl+/, the shortcuts", Slot::toggle, {44, kCtrl}, HotKeyProblem::usedByMenu},
        {"Ctrl+Shift+Backspace, delete a sticky", Slot::toggle, {51, kCtrl | kShift}, HotKeyProblem::usedByMenu},
        {"Alt+3, the third tab", Slot::toggle, {20, kAlt}, HotKeyProblem::usedByMenu},
        {"Alt+Left, back", Slot::toggle, {123, kAlt}, HotKeyProblem::usedByMenu},
        {"Ctrl+Alt+K is free", Slot::toggle, {40, kCtrl | kAlt}, std::nullopt},
        {"Super+N is not Ctrl+N", Slot::toggle, {45, kCmd}, std::nullopt},
    };
    for (const Case &c : cases) {
        // A fresh store and object per case keep both slots at their defaults. Without that, an
        // accepted key such as F5 would stay in the toggle slot and change what later cases are
        // compared with.
        test::MemoryDefaults fresh;
        CopilotHotKeys keys(fresh, registrar, &usLayout);
        EXPECT_EQ(keys.set(c.combo, c.slot), c.expected) << c.name;
    }
}

TEST_F(CopilotHotKeysTest, TheMenuCheckFollowsTheLayout)
{
    // On a layout where the N position types "k" and the K position "x",
    // Ctrl with the first is Ctrl+K (open) and with the second is free.
    CopilotHotKeys keys(defaults, registrar, [](quint16 code) -> std::optional<QString> {
        // Code 45 is N and code 40 is K on the US layout, so a check by position would give the
        // opposite answers here. Code 11 gets nullopt, which exercises the fallback to the US
        // name.
        return code == 45 ? std::optional<QString>("k") : code == 40 ? std::optional<QString>("x") : std::nullopt;
    });
    EXPECT_EQ(keys.set(HotKeyCombo{45, kCtrl}, Slot::toggle), HotKeyProblem::usedByMenu);
    EXPECT_EQ(keys.set(HotKeyCombo{40, kCtrl}, Slot::toggle), std::nullopt);
    EXPECT_EQ(keys.set(HotKeyCombo{11, kCtrl | kAlt}, Slot::toggle), HotKeyProblem::usedByMenu)
        << "a key the layout gives no character falls back to its US name: Ctrl+Alt+B";
}

TEST_F(CopilotHotKeysTest, ANewKeyIsRegisteredBeforeTheOldOneIsGivenBack)
{
    int presses = 0;
    EXPECT_EQ(hotKeys->activate(Slot::toggle, [&presses] { ++presses; }), std::nullopt);
    // Drops the line that activate() logged for Alt+Shift+C, so that the log below holds only what
    // set() does.
    registrar.log.clear();
    EXPECT_EQ(hotKeys->set(HotKeyCombo{40, kCtrl | kAlt}, Slot::toggle), std::nullopt);
    // The order matters: while the new key is being asked for, the old one is still held, so a
    // refusal leaves the user with a working key.
    EXPECT_EQ(registrar.log, (QStringList{"register Ctrl+Alt+K", "unregister Alt+Shift+C"}));
    EXPECT_EQ(defaults.value("copilot.hotkey.toggle"), QJsonValue(QJsonObject{{"keyCode", 40}, {"modifiers", 0x1800}}));
    registrar.press("Ctrl+Alt+K");
    EXPECT_EQ(presses, 1);
}

TEST_F(CopilotHotKeysTest, ARefusedKeyChangesNothing)
{
    int presses = 0;
    hotKeys->activate(Slot::toggle, [&presses] { ++presses; });
    registrar.taken.insert("Ctrl+Alt+K");
    int changes = 0;
    QObject::connect(hotKeys.get(), &CopilotHotKeys::combosChanged, [&changes] { ++changes; });
    EXPECT_EQ(hotKeys->set(HotKeyCombo{40, kCtrl | kAlt}, Slot::toggle), HotKeyProblem::takenByOtherApp);
    EXPECT_EQ(hotKeys->combo(Slot::toggle), (HotKeyCombo{8, kAlt | kShift}));
    // The slot was at its default with nothing stored, and a refused key must not write anything,
    // neither the new key nor the old one.
    EXPECT_FALSE(defaults.contains("copilot.hotkey.toggle"));
    EXPECT_EQ(changes, 0);
    registrar.press("Alt+Shift+C");
    EXPECT_EQ(presses, 1) << "the old key still works";
}

TEST_F(CopilotHotKeysTest, TheSameKeyAgainTouchesNothing)
{
    hotKeys->activate(Slot::toggle, [] {});
    registrar.log.clear();
    EXPECT_EQ(hotKeys->set(HotKeyCombo{8, kAlt | kShift}, Slot::toggle), std::nullopt);
    EXPECT_TRUE(registrar.log.isEmpty());
    // Setting the default on a slot that already has it writes nothing, so the slot goes on
    // counting as not stored.
    EXPECT_FALSE(defaults.contains("copilot.hotkey.toggle"));
}

TEST_F(CopilotHotKeysTest, ClearingStoresAnEmptyDictionaryThatSurvivesARestart)
{
    hotKeys->activate(Slot::hide, [] {});
    EXPECT_EQ(hotKeys->set(std::nullopt, Slot::hide), std::nullopt);
    EXPECT_FALSE(hotKeys->isLive(Slot::hide));
    // The empty dictionary is what tells "cleared by the user" from "never set". Removing the
    // entry instead would bring the default back at the next start, as the last two lines of this
    // test show.
    EXPECT_EQ(defaults.value("copilot.hotkey.hide"), QJsonValue(QJsonObject{}));
    EXPECT_EQ(CopilotHotKeys(defaults, registrar, &usLayout).combo(Slot::hide), std::nullopt);
    defaults.remove("copilot.hotkey.hide");
    EXPECT_EQ(CopilotHotKeys(defaults, registrar, &usLayout).combo(Slot::hide), (HotKeyCombo{42, kAlt | kShift}));
}

// A slot can have an action without a key and a key without an action, and only both together keep
// a registration. With no action, set() registers the key and gives it straight back, which is
// enough to learn whether another program holds it.
TEST_F(CopilotHotKeysTest, WithoutAnActionAKeyIsOnlyTried)
{
    hotKeys->set(std::nullopt, Slot::toggle);
    EXPECT_EQ(hotKeys->activate(Slot::toggle, [] {}), std::nullopt);
    EXPECT_FALSE(hotKeys->isLive(Slot::toggle)) << "no key, nothing registered";
    hotKeys->deactivate(Slot::toggle);
    registrar.log.clear();
    EXPECT_EQ(hotKeys->set(HotKeyCombo{40, kCtrl | kAlt}, Slot::toggle), std::nullopt);
    EXPECT_EQ(registrar.log, (QStringList{"register Ctrl+Alt+K", "unregister Ctrl+Alt+K"}));
    registrar.taken.insert("Ctrl+Alt+J");
    EXPECT_EQ(hotKeys->set(HotKeyCombo{38, kCtrl | kAlt}, Slot::toggle), HotKeyProblem::takenByOtherApp);
}

TEST_F(CopilotHotKeysTest, ActivatingLaterRegistersTheKeyThenSet)
{
    hotKeys->set(std::nullopt, Slot::toggle);
    hotKeys->activate(Slot::toggle, [] {});
    // The action given to activate() was kept while the slot had no key, so setting one registers
    // it for good instead of only trying it.
    hotKeys->set(HotKeyCombo{40, kCtrl | kAlt}, Slot::toggle);
    EXPECT_TRUE(hotKeys->isLive(Slot::toggle));
    registrar.taken.insert("Alt+Shift+\\");
    EXPECT_EQ(hotKeys->activate(Slot::hide, [] {}), HotKeyProblem::takenByOtherApp);
    EXPECT_FALSE(hotKeys->isLive(Slot::hide));
}

TEST_F(CopilotHotKeysTest, ARecordingSuspendsEveryKeyUntilItEnds)
{
    hotKeys->activate(Slot::toggle, [] {});
    hotKeys->activate(Slot::hide, [] {});
    int cancels = 0;
    // Starting a recording gives back the registered keys, since a key still grabbed would run its
    // action instead of reaching the recorder. The callback is how the recorder learns that
    // another one has taken over.
    const auto first = hotKeys->beginRecording([&cancels] { ++cancels; });
    EXPECT_TRUE(HotkeyRecording::isActive());
    EXPECT_TRUE(registrar.live.isEmpty());

    const auto second = hotKeys->beginRecording([] {});
    EXPECT_EQ(cancels, 1) << "the first recorder stops listening";
    // The first handle is stale by now. If its finish() restored the keys, they would be live
    // again while the second recorder is still listening.
    first->finish();
    EXPECT_TRUE(registrar.live.isEmpty()) << "a replaced recording ends nothing";
    EXPECT_TRUE(HotkeyRecording::isActive());

    // Both changes are made during the recording and must wait for its end: hide loses its action,
    // toggle gets a new key that is only tried. second->finish() then registers from the current
    // state, so just Ctrl+Alt+K returns.
    hotKeys->deactivate(Slot::hide);
    registrar.log.clear();
    EXPECT_EQ(hotKeys->set(HotKeyCombo{40, kCtrl | kAlt}, Slot::toggle), std::nullopt);
    EXPECT_EQ(registrar.log, (QStringList{"register Ctrl+Alt+K", "unregister Ctrl+Alt+K"})) << "only tried";

    second->finish();
    EXPECT_FALSE(HotkeyRecording::isActive());
    EXPECT_EQ(registrar.live.keys(), (QStringList{"Ctrl+Alt+K"})) << "only slots with an action come back";
}

TEST_F(CopilotHotKeysTest, ARefusalAfterARecordingIsLogged)
{
    hotKeys->activate(Slot::toggle, [] {});
    const auto recording = hotKeys->beginRecording([] {});
    // Another program takes the key in the gap while the recording has it released. finish()
    // returns no problem to the caller here, so the log line and isLive() are what reveal the
    // loss.
    registrar.taken.insert("Alt+Shift+C");
    const test::LogCapture log;
    recording->finish();
    EXPECT_TRUE(log.contains("re-register after recording refused: toggle"));
    EXPECT_FALSE(hotKeys->isLive(Slot::toggle));
}

TEST(HotKeyComboTest, Labels)
{
    // Key 49 gives a real space, as a layout would, and the label must show a word for it rather
    // than a blank after the plus sign.
    const KeyCharacterLookup us = [](quint16 code) -> std::optional<QString> {
        if (code == 49) {
            return QStringLiteral(" ");
        }
        const auto name = KeyLabel::asciiKeyName(code);
        return name ? std::optional<QString>(name->toLower()) : std::nullopt;
    };
    struct Case {
        HotKeyCombo combo;
        QString expected;
    };
    // Modifiers are written in the fixed order Ctrl, Alt, Shift, Super, however the bits were
    // combined. A key with neither a character nor a name falls back to its number, as in "Tecla
    // 130".
    const Case cases[] = {
        {{8, kAlt | kShift}, "Alt+Shift+C"},
        {{40, kCmd | kShift | kAlt | kCtrl}, "Ctrl+Alt+Shift+Super+K"},
        {{48, kCtrl}, "Ctrl+Tab"},
        {{49, kCtrl}, "Ctrl+Espaço"},
        {{96, 0}, "F5"},
        {{42, kAlt | kShift}, "Alt+Shift+\\"},
        {{130, kCtrl}, "Ctrl+Tecla 130"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.combo.label(us), c.expected);
    }
    EXPECT_EQ((HotKeyCombo{41, kCtrl}.label([](quint16) { return std::optional<QString>("ç"); })), "Ctrl+Ç");
    // Of the event's flag bits only Ctrl and Alt end up in the combination. The others must be
    // dropped, or the same keys pressed under different conditions would compare as different
    // combinations.
    EXPECT_EQ(HotKeyCombo::fromEvent(40, 0x40000 | 0x01 | 0x80000 | 0x10000 | 0x800000),
              (HotKeyCombo{40, kCtrl | kAlt}));
}

class FakeDesktopGrabs final : public HotKeyRegistrar {
public:
    // The id is noted before the refusal, so ids also lists failed attempts and the test can see
    // that a refused id is used up.
    bool grab(quint32 id, quint16 keyCode, quint32 modifiers) override
    {
        ids.append(id);
        if (refuse) {
            return false;
        }
        grabbed.insert(id, {keyCode, modifiers});
        return true;
    }
    void release(quint32 id) override { grabbed.remove(id); }

    bool refuse = false;
    QList<quint32> ids;
    QHash<quint32, std::pair<quint16, quint32>> grabbed;
};

TEST(GlobalHotKeysTest, IdsAreNeverReusedAndAGivenBackKeyDoesNothing)
{
    FakeDesktopGrabs desktop;
    GlobalHotKeys keys(desktop);
    int presses = 0;
    desktop.refuse = true;
    EXPECT_EQ(keys.registerCombo({8, kAlt | kShift}, [] {}), nullptr);
    desktop.refuse = false;
    const auto registration = keys.registerCombo({8, kAlt | kShift}, [&presses] { ++presses; });
    ASSERT_NE(registration, nullptr);
    // The refused attempt took id 1, so the accepted one gets 2. With ids handed out again, a late
    // press of a released key could run the action of a newer one.
    EXPECT_EQ(desktop.ids, (QList<quint32>{1, 2}));
    EXPECT_EQ(desktop.grabbed.value(2), (std::pair<quint16, quint32>{8, HotKeyRegistrar::alt | HotKeyRegistrar::shift}));
    desktop.onPressed(2);
    EXPECT_EQ(presses, 1);
    registration->unregister();
    EXPECT_TRUE(desktop.grabbed.isEmpty());
    // A press that arrives after the key was given back must find no action under its id, so the
    // count stays at 1.
    desktop.onPressed(2);
    EXPECT_EQ(presses, 1);
}

class CopilotHotKeyRowTest : public CopilotHotKeysTest {
protected:
    // The monitor factory drops the handler and returns a plain QObject, so no key arrives by
    // itself and the tests call capture(). The row refers to *hotKeys, which the base fixture
    // builds before it and destroys after it.
    CopilotHotKeyRow row{*hotKeys, Slot::toggle, [](KeyEventHandler) { return std::make_unique<QObject>(); }};
};

TEST_F(CopilotHotKeyRowTest, ARecordingTakesTheNextKey)
{
    struct Case {
        const char *name;
        KeyEvent key;
        std::optional<HotKeyCombo> expected;
        QString label;
    };
    constexpr quint64 ctrlAlt = 0x40000 | 0x01 | 0x80000 | 0x20;
    // The cases share one slot and build on each other. Esc must leave the Ctrl+Alt+K of the case
    // before it, and the last case leaves the slot cleared, which is why the default can be
    // restored after the loop. Reordering them changes the expected values.
    const Case cases[] = {
        {"Ctrl+Alt+K", test::keyDown(40, ctrlAlt, false, "k"), HotKeyCombo{40, kCtrl | kAlt}, "Ctrl+Alt+K"},
        {"Esc with Ctrl held cancels", test::keyDown(53, 0x40000 | 0x01), HotKeyCombo{40, kCtrl | kAlt}, "Ctrl+Alt+K"},
        {"Backspace alone removes", test::keyDown(51, 0x10000), std::nullopt, "Sem atalho"},
        {"Super+Backspace is a key", test::keyDown(51, 0x100000 | 0x08), HotKeyCombo{51, kCmd}, "Super+Delete"},
        {"Delete alone removes", test::keyDown(117), std::nullopt, "Sem atalho"},
    };
    for (const Case &c : cases) {
        row.startRecording();
        EXPECT_TRUE(HotkeyRecording::isActive()) << c.name;
        EXPECT_EQ(row.label(), "Pressione o atalho…") << c.name;
        EXPECT_TRUE(row.capture(c.key)) << c.name;
        EXPECT_FALSE(row.isRecording()) << c.name;
        EXPECT_FALSE(HotkeyRecording::isActive()) << c.name;
        EXPECT_EQ(hotKeys->combo(Slot::toggle), c.expected) << c.name;
        EXPECT_EQ(row.label(), c.label) << c.name;
        EXPECT_EQ(row.problem(), std::nullopt) << c.name;
    }
    EXPECT_TRUE(row.canRestoreDefault());
    row.restoreDefault();
    EXPECT_FALSE(row.canRestoreDefault());
    EXPECT_EQ(row.label(), "Alt+Shift+C");
}

TEST_F(CopilotHotKeyRowTest, ARefusalShowsItsMessageUntilTheNextRecording)
{
    row.startRecording();
    row.capture(test::keyDown(45, 0x40000 | 0x01, false, "n"));
    EXPECT_EQ(row.problemText(), "O menu do Tolvar já usa esse atalho.");
    // The refused Ctrl+N is told only through the problem text, while the label goes back to the
    // key the slot still has.
    EXPECT_EQ(row.label(), "Alt+Shift+C");
    row.startRecording();
    EXPECT_EQ(row.problemText(), "");
    row.endRecording();
}

// The stored key that another program took before the start does nothing:
// the row says so, with nothing else changed, until a key the desktop
// accepts replaces it.
TEST_F(CopilotHotKeyRowTest, AStoredKeyTakenByAnotherProgramIsReportedUntilReplaced)
{
    registrar.taken.insert("Alt+Shift+C");
    int reports = 0;
    QObject::connect(&row, &ShortcutRecorderRow::changed, [&reports] { ++reports; });
    const test::LogCapture log;
    EXPECT_EQ(hotKeys->activate(Slot::toggle, [] {}), HotKeyProblem::takenByOtherApp);
    EXPECT_TRUE(hotKeys->isRefused(Slot::toggle));
    EXPECT_TRUE(log.contains("toggle is held by another program: Alt+Shift+C"));
    // At least one report is required, so that a view redraws the row. The exact number is left
    // open.
    EXPECT_GE(reports, 1);
    EXPECT_EQ(row.label(), "Alt+Shift+C");
    EXPECT_EQ(row.problemText(), "Esse atalho já é usado por outro app.");
    EXPECT_FALSE(hotKeys->isRefused(Slot::hide)) << "a slot without an action is not refused";

    EXPECT_EQ(hotKeys->set(HotKeyCombo{40, kCtrl | kAlt}, Slot::toggle), std::nullopt);
    EXPECT_TRUE(hotKeys->isLive(Slot::toggle));
    EXPECT_FALSE(hotKeys->isRefused(Slot::toggle));
    EXPECT_EQ(row.problemText(), "");

    registrar.taken.insert("Ctrl+Alt+K");
    // Activating again asks the registrar anew, so a key that was live a moment ago can turn into
    // a refused one. deactivate() then clears the refusal along with the action.
    hotKeys->activate(Slot::toggle, [] {});
    EXPECT_TRUE(hotKeys->isRefused(Slot::toggle));
    hotKeys->deactivate(Slot::toggle);
    EXPECT_FALSE(hotKeys->isRefused(Slot::toggle));
    EXPECT_EQ(row.problemText(), "");
}

TEST_F(CopilotHotKeyRowTest, AnotherRowRecordingStopsThisOne)
{
    CopilotHotKeyRow hide(*hotKeys, Slot::hide, [](KeyEventHandler) { return std::make_unique<QObject>(); });
    row.startRecording();
    // Both rows record through the same CopilotHotKeys, so the second beginRecording() cancels the
    // first row. The recording as a whole stays active until hide gets its Esc.
    hide.startRecording();
    EXPECT_FALSE(row.isRecording());
    EXPECT_TRUE(hide.isRecording());
    EXPECT_TRUE(HotkeyRecording::isActive());
    hide.capture(test::keyDown(53));
    EXPECT_FALSE(HotkeyRecording::isActive());
}

} // namespace
} // namespace vx
