// The voice settings window on a real X server, with dictation following the
// focus over an accessibility bus of the test's own (so this process's own
// views report to it too): its key's pop-up used, then the window destroyed
// before its view and the engine, as the application ends.

#include "dictation/hold_key_picker.h"
#include "dictation/voice_settings_view.h"
#include "dictation/voice_settings_window_controller.h"
#include "platform/focus_probe.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_settings.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/private_bus.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "ui/item_tree.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

const test::ProgramDisplay display(1024, 768);

TEST(VoiceSettingsWindow, GoesAwayWithTheApplicationAfterItsKeysPopUpWasUsed)
{
    ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.start());
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    // Dictation switched on: the desktop's accessibility is turned on and
    // focus changes are listened to.
    const std::unique_ptr<FocusProbe> focus = FocusProbe::live();
    focus->setTracking(true);
    ASSERT_TRUE(focus->isAvailable()) << "no accessibility bus";

    test::ManualClock clock;
    test::MemoryDefaults defaults;
    VoiceSettings settings(defaults);
    VocabularyStore vocabulary(defaults);
    AccessibilityPermission::Probes probes;
    probes.state = [] { return AccessibilityPermission::State{true, true, true, true}; };
    AccessibilityPermission permission(std::move(probes));
    LocalKeyMonitorFactory noMonitor = [](KeyEventHandler) { return std::unique_ptr<QObject>(); };
    auto view = std::make_unique<VoiceSettingsView>(settings, vocabulary, permission,
                                                    std::make_unique<HoldKeyPicker>(settings, noMonitor), clock);
    auto engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto controller = std::make_unique<VoiceSettingsWindowController>(*engine, *view, defaults);

    controller->show();
    QQuickWindow *window = controller->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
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
    qputenv("DBUS_SESSION_BUS_ADDRESS", session);
}

} // namespace
} // namespace vx
