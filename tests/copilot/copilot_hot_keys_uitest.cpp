// The copilot's hot keys on a real X server of the test's own: grabbed on
// the root window, pressed with xdotool, refused when another client holds
// them, and recorded in the settings row.

#include "assistant/ai_prefs_store.h"
#include "assistant/tolvar_settings_model.h"
#include "assistant/tolvar_settings_window_controller.h"
#include "copilot/copilot_hot_key_row.h"
#include "copilot/copilot_hot_keys.h"
#include "copilot/global_hot_key.h"
#include "platform/hot_key_registrar.h"
#include "platform/key_characters.h"
#include "platform/local_key_monitor.h"
#include "platform/key_event_source.h"
#include "platform/x11_connection.h"
#include "service/api_error.h"
#include "speech/hotkey_recording.h"
#include "style/app_appearance.h"
#include "style/desktop_color_scheme.h"

#include "support/memory_defaults.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "support/xdotool.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Statically linked QML plugins have to be named in the program, or the linker may drop them and
// the QML engine would not find their types.
Q_IMPORT_QML_PLUGIN(Vellumix_CopilotPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_AssistantPlugin)

namespace vx {
namespace {

// Tall enough for the whole settings form.
const test::ProgramDisplay display(800, 1000);

using Slot = CopilotHotKeys::Slot;

// The members form a chain: registry uses desktop, and hotKeys uses registry and, through the
// lambda, characters. Keep this order, since each must be built before its user and destroyed
// after it. A failed assertion in SetUp() keeps the test body from running.
class CopilotHotKeysUiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString(); }

    test::MemoryDefaults defaults;
    std::unique_ptr<HotKeyRegistrar> desktop = HotKeyRegistrar::live();
    GlobalHotKeys registry{*desktop};
    std::unique_ptr<KeyCharacters> characters = KeyCharacters::live();
    CopilotHotKeys hotKeys{defaults, registry,
                           [this](quint16 code) { return characters->character(code); }};
};

TEST_F(CopilotHotKeysUiTest, TheToggleKeyFiresWithNumLockOn)
{
    // X compares a grab's modifiers exactly and counts Num Lock as one of them, so a grab for
    // Alt+Shift alone would miss the first press. The second Num_Lock puts the lock back, which
    // covers the other state and leaves the display as it was for the next test.
    int presses = 0;
    ASSERT_EQ(hotKeys.activate(Slot::toggle, [&presses] { ++presses; }), std::nullopt);
    ASSERT_TRUE(test::xdotool({"key", "Num_Lock"}));
    ASSERT_TRUE(test::xdotool({"key", "alt+shift+c"}));
    EXPECT_TRUE(test::waitUntil([&] { return presses == 1; }, 5000));
    ASSERT_TRUE(test::xdotool({"key", "Num_Lock"}));
    ASSERT_TRUE(test::xdotool({"key", "alt+shift+c"}));
    EXPECT_TRUE(test::waitUntil([&] { return presses == 2; }, 5000));
    hotKeys.deactivateAll();
}

// The keyboard on a window of the application itself: its key presses are
// this client's own, and the grabbed key must still run its action, every
// time, and never reach the window as typing.
TEST_F(CopilotHotKeysUiTest, TheToggleKeyFiresWhileAWindowOfOursHasTheKeyboard)
{
    // Records the keys that reach the window as ordinary typing. Alt and Shift go down before the
    // grab matches and may be listed too, so the test asks only about C.
    class Typed final : public QRasterWindow {
    public:
        QList<int> keys;

    protected:
        void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
    };
    Typed window;
    window.resize(200, 100);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, vx::test::slower(5000)));

    int presses = 0;
    ASSERT_EQ(hotKeys.activate(Slot::toggle, [&presses] { ++presses; }), std::nullopt);
    // Each round waits for its own press before sending the next. That catches a grab which works
    // once and then leaves the keyboard stuck, and 3 at the end also rules out double firing.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(test::xdotool({"key", "alt+shift+c"}));
        EXPECT_TRUE(test::waitUntil([&] { return presses == round; }, 5000)) << round;
    }
    // A key of no grab still reaches the window.
    ASSERT_TRUE(test::xdotool({"key", "x"}));
    // Key events arrive in order, so once X is here, a C that had leaked through would be in the
    // list already. Checking for C before this wait could pass too early.
    EXPECT_TRUE(test::waitUntil([&] { return window.keys.contains(Qt::Key_X); }, 5000));
    EXPECT_FALSE(window.keys.contains(Qt::Key_C));
    EXPECT_EQ(presses, 3);
    hotKeys.deactivateAll();
}

TEST_F(CopilotHotKeysUiTest, AKeyAnotherClientHoldsIsRefusedAtOnce)
{
    // A second connection counts as another client to the X server. It has to stay open for the
    // whole test, because the server drops a client's grabs when its connection closes.
    X11Connection other;
    ASSERT_TRUE(other.isOpen());
    // Ctrl+Alt+K, as another program would take it.
    const auto cookie = xcb_grab_key_checked(other.get(), 1, other.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, 45,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Waiting for the check also makes sure the server has processed the grab before the slot asks
    // for the same key. A null result means there was no error.
    ASSERT_FALSE(XcbReply(xcb_request_check(other.get(), cookie)));

    hotKeys.activate(Slot::toggle, [] {});
    // Key 40 is the same K that the grab above names as X keycode 45: the two sides number keys
    // differently, and the registrar has to translate.
    EXPECT_EQ(hotKeys.set(HotKeyCombo{40, HotKeyCombo::kControl | HotKeyCombo::kOption}, Slot::toggle),
              HotKeyProblem::takenByOtherApp);
    EXPECT_EQ(hotKeys.combo(Slot::toggle), CopilotHotKeys::defaultCombo(Slot::toggle));
    // The default was grabbed by activate() and must still be held, as the refused key was tried
    // before anything was given back.
    EXPECT_TRUE(hotKeys.isLive(Slot::toggle));
    hotKeys.deactivateAll();
}

TEST_F(CopilotHotKeysUiTest, TheKeyCharacterComesFromTheLayout)
{
    // The layout reports the character without Shift, in lower case. The label below turns it into
    // a capital.
    EXPECT_EQ(characters->character(8), "c");
    EXPECT_EQ(characters->character(42), "\\");
    EXPECT_EQ(CopilotHotKeys::defaultCombo(Slot::toggle).label(hotKeys.keyCharacter()), "Alt+Shift+C");
}

// Serves the settings model without a network: reading gives default preferences, and writing
// returns what was passed in.
class NoPrefs final : public AIPrefsAPI {
public:
    QCoro::Task<AIPrefs> getAIPrefs() override { co_return AIPrefs{}; }
    QCoro::Task<AIPrefs> putAIPrefs(AIPrefs prefs) override { co_return prefs; }
};

QCoro::Task<AgentLiveStatus> offline()
{
    throw APIError::offline();
    // Not reached, but it makes the function a coroutine. The exception is then kept in the task
    // and appears when the task is awaited, instead of escaping from the call to offline().
    co_return AgentLiveStatus{};
}

// The section as the assistant settings window shows it.
class RecorderRowUiTest : public CopilotHotKeysUiTest {
protected:
    void SetUp() override
    {
        CopilotHotKeysUiTest::SetUp();
        AppAppearance::setShared(&appearance);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        auto made = std::make_unique<CopilotHotKeysSection>(
            hotKeys, LocalKeyMonitor::factory(LocalKeyMonitor::keyDowns, true, probe.get(), characters.get()));
        // The plain pointer is taken before the section moves into the controller, which owns it
        // from then on. It is valid only as long as settings is.
        section = made.get();
        settings = std::make_unique<TolvarSettingsWindowController>(engine, model, defaults, nullptr, std::move(made));
        settings->show();
        ASSERT_TRUE(settings->window());
        settings->window()->resize(TolvarSettingsWindowController::kSize.width(), 960);
        settings->window()->requestActivate();
        // xdotool sends keys to whatever window has the keyboard, so the tests must not start
        // before this one is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings->window(), vx::test::slower(5000)));
    }

    void TearDown() override
    {
        // The window goes first, while the appearance it was shown with is still set. The shared
        // pointer is then cleared because appearance belongs to this fixture and ends with it.
        settings.reset();
        AppAppearance::setShared(nullptr);
    }

    // Searches depth first and returns the first match, or null. It follows the visual tree,
    // because items made by QML repeaters and loaders need not be QObject children of the item
    // they appear in.
    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name) {
                return child;
            }
            if (QQuickItem *found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    // Looks for the name inside one row only, since both rows have buttons called "record" and
    // "restore". Row 0 is the toggle key and row 1 the hide key.
    QQuickItem *button(int row, const char *name) const
    {
        QQuickItem *found = find(settings->window()->contentItem(), QStringLiteral("recorder:%1").arg(row));
        return found ? find(found, QString::fromLatin1(name)) : nullptr;
    }
    QQuickItem *recordButton() const { return button(0, "record"); }

    void clickRecord()
    {
        QQuickItem *button = recordButton();
        ASSERT_TRUE(button);
        // The click needs window coordinates, so the button's centre is mapped from its own. A 100
        // by 30 button is hit at (50, 15) from its corner.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(settings->window(), Qt::LeftButton, {}, centre.toPoint());
        ASSERT_TRUE(test::waitUntil([&] { return section->toggleRow()->isRecording(); }, 5000));
        ASSERT_EQ(recordButton()->property("text").toString(), "Pressione o atalho…");
    }

    // Fits only keys that end the recording, whether accepted, refused or cancelled. A key that
    // leaves it running fails here after the wait, with its name in the message.
    void press(const char *keys)
    {
        ASSERT_TRUE(test::xdotool({"key", keys}));
        ASSERT_TRUE(test::waitUntil([&] { return !section->toggleRow()->isRecording(); }, 5000)) << keys;
    }

    // The order counts here as well: the model uses prefs and clock, and the controller uses
    // engine and model, so settings comes last. TearDown() has already reset it by the time these
    // members are destroyed.
    DesktopColorScheme scheme{ColorScheme::Light};
    AppAppearance appearance{scheme};
    std::unique_ptr<KeyStateProbe> probe = KeyStateProbe::live();
    std::shared_ptr<Clock> clock = Clock::live();
    AIPrefsStore prefs{std::make_shared<NoPrefs>()};
    TolvarSettingsModel model{prefs, [] { return offline(); }, [] { return TolvarActivator{}; }, clock};
    QQmlEngine engine;
    CopilotHotKeysSection *section = nullptr;
    std::unique_ptr<TolvarSettingsWindowController> settings;
};

TEST_F(RecorderRowUiTest, ClickThenCtrlAltK)
{
    clickRecord();
    EXPECT_TRUE(HotkeyRecording::isActive());
    press("ctrl+alt+k");
    EXPECT_EQ(recordButton()->property("text").toString(), "Ctrl+Alt+K");
    // No action was activated, so the key is stored without being kept grabbed.
    EXPECT_EQ(hotKeys.combo(Slot::toggle), (HotKeyCombo{40, HotKeyCombo::kControl | HotKeyCombo::kOption}));
    EXPECT_FALSE(HotkeyRecording::isActive());
}

TEST_F(RecorderRowUiTest, EscCancelsAndDeleteClears)
{
    clickRecord();
    press("Escape");
    EXPECT_EQ(recordButton()->property("text").toString(), "Alt+Shift+C");
    clickRecord();
    press("Delete");
    EXPECT_EQ(recordButton()->property("text").toString(), "Sem atalho");
    EXPECT_EQ(hotKeys.combo(Slot::toggle), std::nullopt);
}

TEST_F(RecorderRowUiTest, TheWindowShowsBothKeysAndTheirDefaults)
{
    struct Case {
        int row;
        QString title;
        QString label;
    };
    const Case cases[] = {{0, "Ligar ou parar a conversa", "Alt+Shift+C"}, {1, "Esconder ou mostrar o painel", "Alt+Shift+\\"}};
    for (const Case &c : cases) {
        QQuickItem *record = button(c.row, "record");
        ASSERT_TRUE(record) << c.row;
        EXPECT_TRUE(record->isVisible()) << c.row;
        EXPECT_EQ(record->property("text").toString(), c.label) << c.row;
        // Both slots have their defaults, so there is nothing to restore.
        EXPECT_FALSE(button(c.row, "restore")->isEnabled()) << c.row;
        QQuickItem *row = find(settings->window()->contentItem(), QStringLiteral("recorder:%1").arg(c.row));
        EXPECT_EQ(row->property("title").toString(), c.title) << c.row;
        EXPECT_EQ(row->property("subtitle").toString(), "") << c.row;
    }
}

TEST_F(RecorderRowUiTest, ARefusalShowsUnderTheTitleAndRestoringTheDefaultClearsIt)
{
    clickRecord();
    press("ctrl+alt+k");
    QQuickItem *restore = button(0, "restore");
    ASSERT_TRUE(test::waitUntil([&] { return restore->isEnabled(); }, 5000));
    // Ctrl+N is the menu's "Novo sticky".
    clickRecord();
    press("ctrl+n");
    QQuickItem *row = find(settings->window()->contentItem(), QStringLiteral("recorder:0"));
    EXPECT_EQ(row->property("subtitle").toString(), "O menu do Tolvar já usa esse atalho.");
    // After the refusal the button shows the last accepted key, not the default. Recording
    // Ctrl+Alt+K first is what makes the two distinguishable, and it also enables the restore
    // button.
    EXPECT_EQ(recordButton()->property("text").toString(), "Ctrl+Alt+K");
    const QPointF centre = restore->mapToScene(QPointF(restore->width() / 2, restore->height() / 2));
    QTest::mouseClick(settings->window(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(test::waitUntil([&] { return !restore->isEnabled(); }, 5000));
    EXPECT_EQ(recordButton()->property("text").toString(), "Alt+Shift+C");
    EXPECT_EQ(row->property("subtitle").toString(), "");
}

TEST_F(RecorderRowUiTest, ClosingTheWindowEndsTheRecording)
{
    // Gives the slot an action, so that isLive() at the end can prove the key was registered again
    // when the recording ended.
    hotKeys.activate(Slot::toggle, [] {});
    clickRecord();
    settings->close();
    EXPECT_TRUE(test::waitUntil([&] { return !section->toggleRow()->isRecording(); }, 5000));
    EXPECT_FALSE(HotkeyRecording::isActive());
    EXPECT_TRUE(hotKeys.isLive(Slot::toggle));
    hotKeys.deactivateAll();
}

TEST_F(RecorderRowUiTest, LeavingTheApplicationEndsTheRecordingUnchanged)
{
    hotKeys.activate(Slot::toggle, [] {});
    clickRecord();
    // The signal is sent by hand, which runs the handlers without another program having to take
    // the focus. The checks follow with no wait, so the recording must end within the signal
    // itself.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(section->toggleRow()->isRecording());
    EXPECT_FALSE(HotkeyRecording::isActive());
    EXPECT_TRUE(hotKeys.isLive(Slot::toggle));
    hotKeys.deactivateAll();
}

} // namespace
} // namespace vx
