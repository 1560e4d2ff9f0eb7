// The voice settings window on a real X server, with dictation following the
// focus over an accessibility bus of the test's own (so this process's own
// views report to it too): its key's pop-up used, then the window destroyed
// before its view and the engine, as the application ends.

#include "dictation/hold_key_picker.h"
#include "dictation/voice_settings_view.h"
#include "dictation/voice_settings_window_controller.h"
#include "platform/focus_probe.h"
#include "speech/hotkey_recording.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_settings.h"
#include "support/before_application.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/private_bus.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "ui/item_tree.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

const test::ProgramDisplay display(1024, 768);

// A session bus of the program's own, before anything of Qt reaches for one:
// the accessibility bus is found through it.
test::PrivateBus *sessionBus = nullptr;
const test::BeforeApplication busSetUp([] {
    static test::PrivateBus bus;
    sessionBus = &bus;
    if (sessionBus->start()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", sessionBus->address().toUtf8());
    }
});

// The window over settings in memory, every permission granted.
struct VoiceSettingsWindowTest : testing::Test {
    VoiceSettingsWindowTest()
    {
        AccessibilityPermission::Probes probes;
        probes.state = [] { return AccessibilityPermission::State{true, true, true, true}; };
        permission = std::make_unique<AccessibilityPermission>(std::move(probes));
        LocalKeyMonitorFactory noMonitor = [](KeyEventHandler) { return std::unique_ptr<QObject>(); };
        view = std::make_unique<VoiceSettingsView>(settings, vocabulary, *permission,
                                                   std::make_unique<HoldKeyPicker>(settings, noMonitor), clock);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        controller = std::make_unique<VoiceSettingsWindowController>(*engine, *view, defaults);
    }

    // Shows the window; null when it did not come on screen.
    QQuickWindow *show()
    {
        controller->show();
        QQuickWindow *window = controller->window();
        return window && QTest::qWaitForWindowExposed(window, vx::test::slower(5000)) ? window : nullptr;
    }

    test::ManualClock clock;
    test::MemoryDefaults defaults;
    VoiceSettings settings{defaults};
    VocabularyStore vocabulary{defaults};
    std::unique_ptr<AccessibilityPermission> permission;
    std::unique_ptr<VoiceSettingsView> view;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<VoiceSettingsWindowController> controller;
};

TEST_F(VoiceSettingsWindowTest, EachSwitchSitsInItsOwnRow)
{
    ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
    QQuickWindow *window = show();
    ASSERT_NE(window, nullptr);
    // Layouts are polished before each frame: once one more frame is out,
    // every row has its final height and its switch its final place.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    ASSERT_TRUE(swapped.wait(vx::test::slower(5000))) << "no frame rendered";
    for (const char *name : {"enabledSwitch", "pressReturnSwitch", "sendToTolvarSwitch"}) {
        QQuickItem *toggle = findItem(window->contentItem(), QString::fromLatin1(name));
        ASSERT_NE(toggle, nullptr) << name;
        // The row: the switch's parent lays out the trailing content; the
        // row holds it and the title.
        QQuickItem *row = toggle->parentItem()->parentItem();
        const QRectF inRow = toggle->mapRectToItem(row, QRectF(0, 0, toggle->width(), toggle->height()));
        EXPECT_TRUE(QRectF(0, 0, row->width(), row->height()).contains(inRow))
            << name << " at y " << inRow.y() << " in a row " << row->height() << " high";
    }
}

// Ctrl+W and Escape close it like any settings window, but not while a key
// is being recorded or the key's pop-up is open.
TEST_F(VoiceSettingsWindowTest, CtrlWAndEscapeCloseIt)
{
    ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool recording;
        bool closes;
    };
    const Case cases[] = {
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, false, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, true},
        {"W alone", Qt::Key_W, Qt::NoModifier, false, false},
        {"Escape while a key is recorded", Qt::Key_Escape, Qt::NoModifier, true, false},
    };
    for (const Case &c : cases) {
        QQuickWindow *window = show();
        ASSERT_NE(window, nullptr) << c.name;
        if (c.recording) {
            HotkeyRecording::begin();
        }
        QTest::keyClick(window, c.key, c.modifiers);
        if (c.recording) {
            HotkeyRecording::end();
        }
        EXPECT_EQ(!window->isVisible(), c.closes) << c.name;
    }

    QQuickWindow *window = show();
    QQuickItem *choices = findItem(window->contentItem(), QStringLiteral("holdKeyChoices"));
    ASSERT_NE(choices, nullptr);
    auto *popup = choices->property("popup").value<QObject *>();
    choices->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([popup] { return popup->property("opened").toBool(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "Escape closed the pop-up, not the window";
    ASSERT_TRUE(test::waitUntil([popup] { return !popup->property("visible").toBool(); }));
}

TEST_F(VoiceSettingsWindowTest, GoesAwayWithTheApplicationAfterItsKeysPopUpWasUsed)
{
    ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
    ASSERT_FALSE(sessionBus->address().isEmpty()) << "no session bus";
    // Dictation switched on: the desktop's accessibility is turned on and
    // focus changes are listened to.
    const std::unique_ptr<FocusProbe> focus = FocusProbe::live();
    focus->setTracking(true);
    ASSERT_TRUE(focus->isAvailable()) << "no accessibility bus";

    QQuickWindow *window = show();
    ASSERT_NE(window, nullptr);
    QQuickItem *choices = findItem(window->contentItem(), QStringLiteral("holdKeyChoices"));
    ASSERT_NE(choices, nullptr);
    auto *popup = choices->property("popup").value<QObject *>();
    ASSERT_NE(popup, nullptr);
    const HoldHotkey before = settings.hotkey();

    // The second key, chosen in the pop-up from the keyboard.
    choices->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([popup] { return popup->property("opened").toBool(); }));
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([popup] { return !popup->property("visible").toBool(); }));
    EXPECT_NE(settings.hotkey(), before);

    // The application's order: the window, its view, then the engine.
    controller.reset();
    view.reset();
    engine.reset();
    focus->setTracking(false);
}

} // namespace
} // namespace vx
