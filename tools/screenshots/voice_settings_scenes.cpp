// The voice settings window: everything dictation needs present, with words
// in the dictionary; with the paste keys and the focus out of reach, the
// key's pop-up on a recorded chord; and with another program holding the
// key.

#include "scene.h"

#include "dictation/hold_key_picker.h"
#include "dictation/voice_settings_view.h"
#include "dictation/voice_settings_window_controller.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_settings.h"
#include "style/app_appearance.h"
#include "support/memory_defaults.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace vx::shots {

namespace {

// One picture's setup. Without a hotkey the settings keep their default; state is handed to the
// permission probe unchanged.
struct Shot {
    const char *name;
    AccessibilityPermission::State state;
    QStringList terms;
    std::optional<HoldHotkey> hotkey;
    bool keyTaken = false;
};

// The shot is copied into the coroutine's frame, since the scene lambdas pass a temporary.
// Settings, vocabulary and permission are declared before the view that takes them, and the view
// before its window, so teardown runs the other way round.
QCoro::Task<> render(Context &context, Shot shot)
{
    AppAppearance::setShared(&context.appearance());
    const std::unique_ptr<Defaults> frames = Defaults::live();
    // Enabling dictation, the chord and the words all write here, in memory, and leave the live
    // defaults to the window controller.
    test::MemoryDefaults defaults;
    const std::shared_ptr<Clock> clock = Clock::live();
    VoiceSettings settings(defaults);
    settings.setEnabled(true);
    if (shot.hotkey) {
        settings.setHotkey(*shot.hotkey);
    }
    VocabularyStore vocabulary(defaults);
    for (const QString &term : shot.terms) {
        vocabulary.add(term);
    }
    AccessibilityPermission::Probes probes;
    // Answers with the shot's fixed state, so the picture does not depend on the permissions of
    // the machine it is taken on.
    probes.state = [state = shot.state] { return state; };
    // Ignores which key is asked about: with keyTaken set, every key counts as held elsewhere.
    probes.heldElsewhere = [taken = shot.keyTaken](quint16, quint32) { return taken; };
    AccessibilityPermission permission(std::move(probes));
    // Hands back a null object, so the picker gets no monitor and real key presses do not reach
    // the picture.
    LocalKeyMonitorFactory noMonitor = [](KeyEventHandler) { return std::unique_ptr<QObject>(); };
    VoiceSettingsView view(settings, vocabulary, permission, std::make_unique<HoldKeyPicker>(settings, noMonitor),
                           *clock);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    VoiceSettingsWindowController controller(engine, view, *frames);
    controller.show();
    // Tall enough to show the whole form.
    controller.window()->resize(VoiceSettingsWindowController::kSize.width(), 760);
    // Gives the window time to load and lay out at its new size before it is saved.
    co_await context.settle(600);
    context.save(controller.window(), QString::fromLatin1(shot.name));
    controller.close();
}

const SceneRegistrar granted("voice-settings-granted", [](Context &context) {
    return render(context, {"voice-settings-granted", {true, true, true, true},
                            {QStringLiteral("Vellumix"), QStringLiteral("Tolvar"), QStringLiteral("Kubernetes")}});
});

// Two of the four state flags are off and the word list is empty. The binding pairs key codes 59
// and 58 with the label to display.
const SceneRegistrar missing("voice-settings-missing", [](Context &context) {
    return render(context, {"voice-settings-missing", {true, false, true, false}, {},
                            HoldHotkey(KeyBinding{{59, 58}, QStringLiteral("⌃⌥")})});
});

// The state matches the granted scene, so the held key is what changes the window, besides the
// shorter word list.
const SceneRegistrar taken("voice-settings-key-taken", [](Context &context) {
    return render(context, {"voice-settings-key-taken", {true, true, true, true}, {QStringLiteral("Vellumix")},
                            std::nullopt, true});
});

} // namespace

} // namespace vx::shots
