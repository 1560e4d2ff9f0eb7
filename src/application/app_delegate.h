#pragma once

#include "application/app_model.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>

class QQmlEngine;
class QQuickWebEngineProfile;

namespace vx {

class AppAppearance;
class AppPalette;
class AppApprovalDecider;
class AppTolvarSettings;
class AppClaudeHost;
class AppSendToClaude;
class AppShare;
class ShareHost;
class AppModel;
class DesktopNotifications;
class MotionTokens;
class ApplicationMenus;
class MenuShortcuts;
class ShortcutsWindowController;
class Updater;
class ClockChangeWatch;
class DesktopColorScheme;
class DeskPlatform;
class EditorWebData;
class LiveCopilot;
class LiveStickies;
class QuitCoordinator;
class SecretStore;
class StatusAreaPort;

// The running application's delegate: builds the model over the live parts
// (once the session token has been read), applies and follows the
// appearance, launches the model and turns the desktop's callbacks (links,
// activation, relaunch, quitting) into calls on it.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // A second start without a link hands this to the running instance.
    static inline const QString kReopenLink = QStringLiteral("vellumix:");
    // The desktop entry's actions, handed on the same way.
    static inline const QString kNewStickyLink = QStringLiteral("vellumix:new-sticky");
    static inline const QString kMainWindowLink = QStringLiteral("vellumix:main-window");
    static inline const QString kQuitLink = QStringLiteral("vellumix:quit");

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // Reads the token, builds the model and launches it. Links that arrive
    // before are kept and routed right after.
    QCoro::Task<> start();
    // Builds the application's object graph over `parts`, whose editor web
    // data is set: the model with its seams, the stickies and their window
    // manager, the menus and the status item. start() builds it over the
    // live parts; nothing is launched here.
    void build(AppModel::Parts parts);
    // A link from a second start, the reopen marker or a desktop action.
    void receive(const QString &link);

    AppModel *model() const { return m_model.get(); }
    LiveStickies *stickies() const { return m_stickies.get(); }
    AppSendToClaude *sendToClaude() const { return m_sendToClaude.get(); }
    AppShare *share() const { return m_share.get(); }
    ApplicationMenus *menus() const { return m_menus.get(); }
    QuitCoordinator &quitCoordinator() const { return *m_quit; }

private:
    void makeEngine();
    // Starts the web engine and compiles what the first sticky shows, while
    // the token is being read.
    void prepareViews();

    std::unique_ptr<QQuickWebEngineProfile> m_engineStarter;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<ClockChangeWatch> m_clockWatch;
    std::unique_ptr<DesktopColorScheme> m_desktopScheme;
    std::unique_ptr<AppAppearance> m_appearance;
    // The views' engine and motion outlive the model, whose windows use them.
    std::unique_ptr<MotionTokens> m_motion;
    std::unique_ptr<QQmlEngine> m_engine;
    // The desktop under the window manager, and the stickies' windows: both
    // outlive the model, whose window manager holds them.
    std::unique_ptr<DeskPlatform> m_deskPlatform;
    std::unique_ptr<LiveStickies> m_stickies;
    // The copilot's hot keys and window outlive the model's copilot.
    std::unique_ptr<LiveCopilot> m_copilot;
    std::unique_ptr<AppModel> m_model;
    // The desktop's notifications, held back while the application is active
    // except for the approvals'.
    std::shared_ptr<DesktopNotifications> notifications();
    std::shared_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<AppApprovalDecider> m_approvalDecider;
    // The assistant settings: made after the model, gone before it.
    std::unique_ptr<AppTolvarSettings> m_tolvarSettings;
    // The stickies' Claude popover: made after the model, gone before it.
    std::unique_ptr<AppClaudeHost> m_claudeHost;
    std::unique_ptr<AppSendToClaude> m_sendToClaude;
    // The share popovers: made after the model, gone before it.
    std::unique_ptr<ShareHost> m_shareHost;
    // Shared so that the main window can tell when it has gone.
    std::shared_ptr<AppShare> m_share;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<QuitCoordinator> m_quit;
    std::unique_ptr<ShortcutsWindowController> m_shortcutsWindow;
    // Read the model: made after it, gone before it.
    std::unique_ptr<ApplicationMenus> m_menus;
    std::unique_ptr<MenuShortcuts> m_shortcuts;
    std::unique_ptr<StatusAreaPort> m_status;
    // The command palette: reads the model and the windows, gone before them.
    std::unique_ptr<AppPalette> m_palette;
    QStringList m_early;
    bool m_started = false;
};

} // namespace vx
