#pragma once

#include "application/ai_prefs_port.h"
#include "application/menus/menu_item.h"
#include "assistant/ai_prefs_store.h"
#include "platform/clock.h"

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vx {

class AppModel;
class ApplicationMenus;
class ShortcutRecorderSection;
class TolvarSettingsModel;
class TolvarSettingsWindowController;

// The "IA" menu's operations.
struct AIMenuActions {
    // Applies and saves a change of the preferences.
    std::function<void(AIPrefsStore::Change)> update;
    // Asks for Codex's model name and stores it.
    std::function<void()> askCodexModel;
    // "Ajustes do Tolvar…".
    std::function<void()> openTolvar;
};

// The "IA" menu for the preferences shown now: the default provider, Claude
// Code's model and effort (the current entry checked), Codex's model and the
// assistant settings.
MenuItem aiMenu(const AIPrefs &prefs, const AIMenuActions &actions);

// The title of the Codex model's entry.
QString codexModelTitle(const QString &codexModel);

// The preferences behind the application model's seam; a sign-out resets
// them and closes the assistant settings.
class LiveAIPrefs final : public AIPrefsPort {
public:
    explicit LiveAIPrefs(std::shared_ptr<AIPrefsStore> store) : m_store(std::move(store)) {}

    AIPrefsStore &store() const { return *m_store; }
    void reset() override;

    // Run at each reset, after the store's.
    std::function<void()> onReset;

private:
    std::shared_ptr<AIPrefsStore> m_store;
};

// The assistant settings window with its model: both made on the first
// show and kept (closing hides the window; the model keeps its state).
class AppTolvarSettings {
public:
    AppTolvarSettings(AppModel &model, AIPrefsStore &prefs, QQmlEngine &engine,
                      std::function<void(const QString &)> copyText);
    ~AppTolvarSettings();

    // Makes the section of the copilot's hot keys when the window is first
    // shown; without it the window has no such section.
    void setHotKeys(std::function<std::unique_ptr<ShortcutRecorderSection>()> make) { m_makeHotKeys = std::move(make); }

    void show();
    void close();

    TolvarSettingsModel *model() const { return m_model.get(); }
    TolvarSettingsWindowController *window() const { return m_window.get(); }

private:
    AppModel &m_app;
    AIPrefsStore &m_prefs;
    QQmlEngine &m_engine;
    std::function<void(const QString &)> m_copyText;
    std::function<std::unique_ptr<ShortcutRecorderSection>()> m_makeHotKeys;
    std::unique_ptr<TolvarSettingsModel> m_model;
    std::unique_ptr<TolvarSettingsWindowController> m_window;
};

// Gives the menus the "IA" menu, evaluated again whenever the preferences
// change, and loads the preferences when the menus are shown while signed in
// and they were never loaded. `askCodexModel` answers the confirmed text.
void wireAIMenu(ApplicationMenus &menus, AIPrefsStore &store, std::function<bool()> signedIn,
                std::function<void()> openTolvar,
                std::function<std::optional<QString>(const QString &current)> askCodexModel);

} // namespace vx
