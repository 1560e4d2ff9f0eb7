// The hold key's picker (idle, its menu open, recording) and the copilot's
// hot-key rows (idle, one recording, one refused).

#include "scene.h"
#include "still_keys.h"

#include "copilot/copilot_hot_key_row.h"
#include "copilot/copilot_hot_keys.h"
#include "dictation/hold_key_picker.h"
#include "speech/key_label.h"
#include "speech/voice_settings.h"
#include "support/memory_defaults.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace vx::shots {

namespace {

// Shows the scene's window, made from `qml` with `model` as `property`.
std::unique_ptr<QQuickWindow> makeWindow(QQmlEngine &engine, const char *qml, const QString &property, QObject *model)
{
    // The path has to be known before setData compiles the text, or its Vellumix imports would not
    // be found.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The text comes from memory; the address only gives it a base for relative names and a label
    // in error messages.
    component.setData(qml, QUrl(QStringLiteral("qrc:/shots/KeysScene.qml")));
    std::unique_ptr<QQuickWindow> window(
        qobject_cast<QQuickWindow *>(component.createWithInitialProperties({{property, QVariant::fromValue(model)}})));
    // Covers both a component that failed to compile and a root that is not a window. The
    // exception reaches the run's loop, which reports the scene as failed and goes on to the next.
    if (!window) {
        throw std::runtime_error(component.errorString().toStdString());
    }
    window->show();
    return window;
}

// Takes three pictures from one window, moving the same model from idle through the open menu to
// recording. The locals live in the coroutine's frame, so they last across the waits.
const SceneRegistrar picker("keys-hold-key-picker", [](Context &context) -> QCoro::Task<> {
    AppAppearance::setShared(&context.appearance());
    QQmlEngine engine;
    test::MemoryDefaults defaults;
    VoiceSettings settings(defaults);
    // The same two key codes go into the binding and into its label, so the text shown agrees with
    // the keys that are stored.
    settings.setHotkey(HoldHotkey(KeyBinding{{59, 49}, KeyLabel::chordLabel({59, 49})}));
    HoldKeyPicker model(settings, &noMonitor);
    const auto window = makeWindow(engine, R"(
import QtQuick
import Vellumix.Style
import Vellumix.Dictation
Window {
    id: root
    required property HoldKeyPicker picker
    width: 480; height: 240
    color: Theme.colors.bg
    HoldKeyPickerView { x: 20; y: 20; picker: root.picker }
})",
                                   QStringLiteral("picker"), &model);
    co_await context.settle(300);
    context.save(window.get(), QStringLiteral("keys-hold-key-picker"));

    QObject *choices = window->findChild<QObject *>(QStringLiteral("holdKeyChoices"));
    // The pop-up is reached through a property of the named item. If either is missing the scene
    // fails here, rather than saving a menu picture without a menu.
    QObject *popup = choices ? qvariant_cast<QObject *>(choices->property("popup")) : nullptr;
    if (!popup) {
        throw std::runtime_error("the picker's pop-up is missing");
    }
    // C++ knows the pop-up only as a QObject, so it is opened and closed by method name.
    QMetaObject::invokeMethod(popup, "open");
    co_await context.settle(400);
    context.save(window.get(), QStringLiteral("keys-hold-key-picker-menu"));

    // Closed before recording starts, so the menu does not cover the third picture.
    QMetaObject::invokeMethod(popup, "close");
    model.startRecording();
    // Events are fed by hand in the order of a real press: first the change of modifiers, then the
    // key with the same flags. The picture is taken before stopRecording, while the chord is still
    // being recorded.
    model.capture({KeyEvent::Type::flagsChanged, 59, 0x40001, false, std::nullopt});
    model.capture({KeyEvent::Type::keyDown, 40, 0x40001, false, QStringLiteral("k")});
    co_await context.settle(300);
    context.save(window.get(), QStringLiteral("keys-hold-key-picker-recording"));
    model.stopRecording();
    window->hide();
    AppAppearance::setShared(nullptr);
});

const SceneRegistrar hotKeys("keys-copilot-hot-keys", [](Context &context) -> QCoro::Task<> {
    AppAppearance::setShared(&context.appearance());
    QQmlEngine engine;
    test::MemoryDefaults defaults;
    AcceptingRegistrar registrar;
    // Turns a key code into its lower-case ASCII name, so a key named K is passed on as k; a code
    // without such a name gives no value.
    CopilotHotKeys keys(defaults, registrar, [](quint16 code) -> std::optional<QString> {
        const auto name = KeyLabel::asciiKeyName(code);
        return name ? std::optional<QString>(name->toLower()) : std::nullopt;
    });
    CopilotHotKeysSection section(keys, &noMonitor);
    const auto window = makeWindow(engine, R"(
import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Assistant
Window {
    id: root
    required property ShortcutRecorderSection section
    width: 520; height: 210
    color: Theme.colors.bg
    RecorderSection { x: 20; y: 20; width: parent.width - 40; recorders: root.section }
})",
                                   QStringLiteral("section"), &section);
    co_await context.settle(300);
    context.save(window.get(), QStringLiteral("keys-copilot-hot-keys"));

    section.toggleRow()->startRecording();
    co_await context.settle(200);
    context.save(window.get(), QStringLiteral("keys-copilot-hot-keys-recording"));
    // The first row stops recording before the second one starts, so the last picture shows only
    // the refusal.
    section.toggleRow()->endRecording();

    section.hideRow()->startRecording();
    // This press is the one the last picture shows as refused. The row is photographed right after
    // it, with no call to end the recording in between.
    section.hideRow()->capture({KeyEvent::Type::keyDown, 45, 0x40001, false, QStringLiteral("n")});
    co_await context.settle(200);
    context.save(window.get(), QStringLiteral("keys-copilot-hot-keys-refused"));
    window->hide();
    AppAppearance::setShared(nullptr);
});

} // namespace

} // namespace vx::shots
