#include "application/app_delegate.h"

#include "application/alert_box.h"
#include "application/app_ai_prefs.h"
#include "application/app_approvals.h"
#include "application/app_invites.h"
#include "application/app_send_to_claude.h"
#include "application/app_share.h"
#include "application/app_dictation.h"
#include "application/app_main_window.h"
#include "application/main_window_parts.h"
#include "application/live_copilot.h"
#include "copilot/copilot_hot_key_row.h"
#include "copilot/copilot_hot_keys.h"
#include "application/app_editor_services.h"
#include "application/app_entry.h"
#include "application/app_meeting.h"
#include "application/menus/menu_bar_menus.h"
#include "application/menus/menu_wiring.h"
#include "application/live_stickies.h"
#include "application/live_boards.h"
#include "desk/live_desk_platform.h"
#include "desk/window_manager.h"
#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "application/app_model.h"
#include "application/menus/application_menus.h"
#include "application/editor_web_data_seam.h"
#include "application/menus/menu_shortcuts.h"
#include "application/app_palette.h"
#include "application/migration_review_seam.h"
#include "application/onboarding_sign_in.h"
#include "application/quit_coordinator.h"
#include "application/status_item.h"
#include "application/updater.h"
#include "assistant/codex_model_prompt.h"
#include "assistant/quick_filed_toast_window.h"
#include "dictation/dictation_coordinator.h"
#include "editor/editor_web_data.h"
#include "notewindow/key_hold.h"
#include "notewindow/quick_sticky_window.h"
#include "onboarding/shortcuts_window_controller.h"
#include "platform/app_config.h"
#include "platform/clock_change_watch.h"
#include "platform/desktop_notifications.h"
#include "platform/logging.h"
#include "platform/owner_auth.h"
#include "platform/secret_store.h"
#include "platform/test_run.h"
#include "platform/tls_trust.h"
#include "platform/websocket_transport.h"
#include "platform/workspace.h"
#include "service/keychain.h"
#include "sharing/share_host.h"
#include "style/app_appearance.h"
#include "style/appearance_preference.h"
#include "style/desktop_color_scheme.h"
#include "style/motion_tokens.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QQuickWebEngineProfile>
#include <QQmlEngine>
#include <QSessionManager>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_OnboardingPlugin)

namespace vx {

AppDelegate::AppDelegate(QObject *parent) : QObject(parent) {}

AppDelegate::~AppDelegate()
{
    AppAppearance::setShared(nullptr);
    KeyHold::setCommands(nullptr);
    if (m_model) {
        // No sticky is made any more: the popovers each one would follow go
        // before the model's windows.
        m_model->seams().windows->stopObserving();
    }
    // The voice goes with the model, before the pages that reach it.
    if (m_stickies) {
        m_stickies->editorServices().setVoice(nullptr, nullptr);
    }
}

QCoro::Task<> AppDelegate::start()
{
    AppModel::Parts parts;
    parts.testRun = isTestRun();
    parts.clock = Clock::live();
    parts.defaults = Defaults::live();
    parts.paths = Paths::live();
    m_secrets = SecretStore::live();
    auto keychain = std::make_shared<KeychainStore>(KeychainBackend::live(*m_secrets, *parts.defaults),
                                                    keychain::account());
    // The development CA, when the bundle names one, is trusted on top of
    // the system's roots, which a worker reads meanwhile.
    const QList<QSslCertificate> trusted = AppConfig::trustedCertificates();
    if (!trusted.isEmpty()) {
        readSystemRootsAhead();
    }
    // The token comes over D-Bus: the web engine starts and the first
    // sticky's views compile meanwhile.
    QCoro::Task<std::optional<QString>> reading = keychain->load();
    prepareViews();
    std::optional<QString> token;
    try {
        token = co_await std::move(reading);
    } catch (const KeychainError &error) {
        qCWarning(lcKeychain).noquote() << "token não lido:" << error.describe();
    }

    parts.session = std::make_shared<Session>(token, keychain, parts.clock, AppConfig::apiBase());
    Session *session = parts.session.get();
    const auto readToken = [session] { return session->token(); };
    parts.api = std::make_shared<APIClient>(std::shared_ptr<HttpTransport>(HttpTransport::live(trusted)), readToken);
    parts.store = std::make_shared<NotesStore>(NotesStore::Services{parts.api, parts.api, parts.api}, parts.clock,
                                               NotesStore::defaultCacheFile(parts.paths));
    parts.images = std::make_shared<ImageStore>(*parts.api, parts.paths.data(QStringLiteral("uploads")),
                                                parts.paths.cache(QStringLiteral("images")));
    parts.tasks = std::make_shared<TasksStore>(
        parts.api, parts.testRun ? std::nullopt : std::optional<QString>(parts.paths.data(QStringLiteral("tasks.json"))));
    parts.socket = std::make_shared<UserSocket>(
        std::shared_ptr<WebSocketTransport>(WebSocketTransport::live(trusted)), parts.clock, readToken);
    parts.reachability = std::make_shared<Reachability>();
    m_clockWatch = ClockChangeWatch::live(parts.clock);
    parts.reminderCenter = ReminderScheduling::live(parts.clock, notifications(), *m_clockWatch);
    parts.notifications = notifications();
    SchemeMedia media = SchemeMedia::of(*parts.images);
    media.directory = SchemeDirectory::of(parts.store, parts.api);
    media.directory.service = AppConfig::apiBase();
    parts.editorWebData = std::make_shared<EditorWebData>(parts.paths, std::move(media));
    build(std::move(parts));

    m_model->launch();
    m_started = true;
    const QStringList early = std::exchange(m_early, {});
    for (const QString &link : early) {
        receive(link);
    }
}

void AppDelegate::makeEngine()
{
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
}

void AppDelegate::prepareViews()
{
    // A first profile starts the web engine, whose processes then start
    // beside the rest of the launch; the pages use the account's own one.
    m_engineStarter = std::make_unique<QQuickWebEngineProfile>();
    makeEngine();
    QuickStickyWindow::prepare(*m_engine);
    QuickEditorPage::prepare(*m_engine);
}

std::shared_ptr<DesktopNotifications> AppDelegate::notifications()
{
    if (!m_notifications) {
        m_notifications = DesktopNotifications::gated(
            DesktopNotifications::live(),
            [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
            QLatin1String(ApprovalNotifier::kCategory));
    }
    return m_notifications;
}

void AppDelegate::build(AppModel::Parts parts)
{
    // The toast's window is made on the first filing, once the engine exists.
    parts.makeToastWindow = [this]() -> std::unique_ptr<FiledToastWindow> {
        return std::make_unique<QuickFiledToastWindow>(*m_engine);
    };
    parts.copyText = [](const QString &text) { QGuiApplication::clipboard()->setText(text); };
    const std::shared_ptr<EditorWebData> webData = parts.editorWebData;
    const QList<QSslCertificate> trusted = AppConfig::trustedCertificates();

    const std::shared_ptr<Clock> clock = parts.clock;
    const std::shared_ptr<APIClient> api = parts.api;
    const Paths paths = parts.paths;
    m_model = std::make_unique<AppModel>(std::move(parts));
    AppModel *model = m_model.get();
    auto approvals = std::make_shared<ApprovalsStore>(api, std::make_shared<ApprovalGate>(PolkitOwnerAuth::live()));
    model->seams().approvals =
        std::make_shared<LiveApprovals>(approvals, std::make_unique<ApprovalNotifier>(notifications()));
    m_approvalDecider = std::make_unique<AppApprovalDecider>(*model);
    // The received invitations: the status menu's and the files pane's.
    auto invites = std::make_shared<InvitesStore>(api);
    model->seams().invites = std::make_shared<LiveInvites>(
        invites, [model](const PendingInvite &invite, bool accept) { model->answerInvite(invite, accept); });
    makeEngine();
    // The AI preferences and the assistant settings window.
    auto aiPrefs = std::make_shared<LiveAIPrefs>(std::make_shared<AIPrefsStore>(api));
    model->seams().aiPrefs = aiPrefs;
    m_tolvarSettings = std::make_unique<AppTolvarSettings>(
        *model, aiPrefs->store(), *m_engine, [](const QString &text) { QGuiApplication::clipboard()->setText(text); });
    aiPrefs->onReset = [settings = m_tolvarSettings.get()] { settings->close(); };
    m_motion = std::make_unique<MotionTokens>(&model->defaults());
    MotionTokens::setShared(m_motion.get());
    model->seams().signIn = std::make_shared<OnboardingSignIn>(*model, clock, *m_engine);
    model->seams().webData = std::make_shared<EditorWebDataSeam>(webData);
    model->seams().migration = std::make_shared<MigrationReviewSeam>(api, clock, model->defaults(), *m_engine);
    model->seams().meeting = std::make_shared<AppMeeting>(*model, *m_engine, paths);
    if (m_clockWatch) {
        connect(m_clockWatch.get(), &ClockChangeWatch::changed, &model->reminders(), &TaskReminders::clockChanged);
    }
    model->showAlert = [](const QString &message, const QString &informative) {
        makeAlertBox(message, informative)->exec();
    };
    model->confirmAlert = [](const QString &message, const QString &informative, const QString &destructive,
                             const QString &cancel) {
        return confirmInAlertBox(message, informative, destructive, cancel);
    };

    m_quit = std::make_unique<QuitCoordinator>([model] { return model->willTerminate(); },
                                               [] { QApplication::quit(); }, model->isTestRun());
    if (!model->isTestRun()) {
        m_quit->watchSignals();
    }
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { m_quit->requestQuit(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [model](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            entry::becameActive(*model);
        }
    });

    m_updater = std::make_unique<Updater>(
        std::shared_ptr<HttpTransport>(HttpTransport::live(trusted)), UpdatePrompt::live(), openExternalUrl,
        Updater::Options{Updater::feedURL(AppConfig::apiBase()), AppConfig::build().toLongLong(), !model->isTestRun()});

    // The appearance: the saved preference first, then each change of the
    // effective one reconciles the windows once, after the change settled.
    m_desktopScheme = DesktopColorScheme::live();
    m_appearance = std::make_unique<AppAppearance>(*m_desktopScheme);
    AppAppearance::setShared(m_appearance.get());
    AppearancePreference::apply(model->defaults(), *m_appearance);

    // The share popovers of the stickies and of the main window.
    Session *signedIn = &model->session();
    m_shareHost = std::make_unique<StoreShareHost>(model->store(), model->api(), [signedIn]() -> std::optional<QString> {
        return signedIn->me() ? std::optional<QString>(signedIn->me()->id) : std::nullopt;
    });
    connect(signedIn, &Session::meChanged, m_shareHost.get(), &ShareHost::changed);
    m_share = std::make_shared<AppShare>(*m_shareHost, *m_engine);
    // The stickies' "Mandar para o Claude…" popover.
    m_claudeHost = std::make_unique<AppClaudeHost>(*model, *approvals, *m_approvalDecider);
    m_sendToClaude = std::make_unique<AppSendToClaude>(*m_claudeHost, *m_engine);

    // The desk, following the notes store: made first, since the stickies'
    // pages, the boards and the main window all call on it. It makes the
    // stickies' windows and asks the boards through the stickies made next,
    // and it observes only once the application starts, after all of this.
    m_deskPlatform = std::make_unique<LiveDeskPlatform>(*m_engine, model->defaults());
    WindowManager::Services windowServices;
    windowServices.makeWindow = [this](const Note &note, const Rect &paper, NoteWindowDesk &desk) {
        return m_stickies->make(note, paper, desk);
    };
    windowServices.boardWindows = [this] { return m_stickies->boards().windows(); };
    windowServices.askBoard = [this](const QString &boardId, const QString &requestId, Point point) {
        m_stickies->boards().ask(boardId, requestId, point);
    };
    windowServices.boardHint = [this](const QString &boardId, const std::optional<QString> &folderId) {
        m_stickies->boards().hint(boardId, folderId);
    };
    windowServices.showTolvarSettings = [settings = m_tolvarSettings.get()] { settings->show(); };
    windowServices.searchAPI = [api]() -> std::shared_ptr<ActivitySearchAPI> { return api; };
    auto windows =
        std::make_shared<WindowManager>(model->store(), model->clock(), *m_deskPlatform, std::move(windowServices));
    // The stickies on the desktop.
    m_stickies = std::make_unique<LiveStickies>(*model, *windows, *webData, *m_desktopScheme, *m_deskPlatform,
                                                *m_engine, *m_sendToClaude, *m_share);
    LiveStickies *stickies = m_stickies.get();
    // The main window, whose tabs stand on the stickies' editor services and boards.
    AppMainWindow *mainWindow = nullptr;
    windows->makeMainWindow(
        [&mainWindow, model,
         parts = liveMainWindowParts(*model, *m_engine, *stickies, [this] { return m_menus.get(); }, m_share)](
            WindowManager &desk) {
            auto made = std::make_shared<AppMainWindow>(*model, parts, desk);
            mainWindow = made.get();
            return made;
        });
    model->seams().windows = windows;

    // Voice memos, the hold-to-talk voice of the editor pages and hold-a-key
    // dictation anywhere.
    auto dictation = std::make_shared<AppDictation>(api, model->defaults(), clock, paths, trusted,
                                                    model->dictationHistory(), *m_engine);
    dictation->coordinator().onOpenNote = [model](const QString &noteId) { model->openNote(noteId, false); };
    dictation->deliverTo(stickies->editorServices());
    stickies->editorServices().setVoice(&dictation->memos(), &dictation->holdVoice());
    model->seams().dictation = dictation;
    // The meeting copilot: its window, its hot keys and the conversation.
    m_copilot = std::make_unique<LiveCopilot>(
        *model, LiveCopilot::Parts{api, clock, trusted, paths, dictation.get(), &stickies->editorServices(),
                                   &aiPrefs->store(), m_engine.get()});
    connect(m_appearance.get(), &AppAppearance::changed, this, [model] {
        QTimer::singleShot(0, model, [model] { entry::appearanceChanged(*model); });
    });

    // The assistant settings record the copilot's hot keys.
    m_tolvarSettings->setHotKeys(
        [copilot = m_copilot.get()]() -> std::unique_ptr<ShortcutRecorderSection> { return copilot->makeSection(); });
    CopilotHotKeys *copilotKeys = &m_copilot->hotKeys();
    m_shortcutsWindow = std::make_unique<ShortcutsWindowController>(
        *m_engine, *m_appearance, model->defaults(), [copilotKeys]() -> ShortcutsModel::CopilotLabels {
            return {copilotKeys->label(CopilotHotKeys::Slot::toggle), copilotKeys->label(CopilotHotKeys::Slot::hide)};
        });
    connect(copilotKeys, &CopilotHotKeys::combosChanged, &m_shortcutsWindow->model(), &ShortcutsModel::copilotChanged);

    // The menus: the status area's, and their shortcuts in every window.
    m_menus = std::make_unique<ApplicationMenus>(model->defaults(), *m_appearance, *m_updater);
    wireMenus(*m_menus, *model);
    wireApprovalsMenu(*m_menus, *model, *m_approvalDecider);
    wireVoiceMenu(*m_menus, *dictation);
    wireAIMenu(
        *m_menus, aiPrefs->store(), [model] { return model->session().token().has_value(); },
        [model] { model->seams().windows->showTolvarSettings(); }, &CodexModelPrompt::ask);
    m_menus->actions().quit = [this] { m_quit->requestQuit(); };
    m_menus->actions().showShortcuts = [this] { m_shortcutsWindow->show(); };
    // The command palette: Ctrl+K (the menu's "Abrir…") over any window, the
    // main window's new tab and its boards' link pickers.
    m_palette = std::make_unique<AppPalette>(*model, *windows, *mainWindow, *m_engine);
    m_menus->actions().showPalette = [palette = m_palette.get()] {
        palette->showPalette(CommandPaletteModel::Mode::open);
    };
    // A new project from the menu also opens with its name in edit.
    if (mainWindow->present()) {
        m_menus->actions().newProject = [palette = m_palette.get()] { palette->newProject(); };
    }
    mainWindow->setPalette([palette = m_palette.get()] { palette->showPalette(CommandPaletteModel::Mode::open); },
                           [palette = m_palette.get()](std::function<void(std::optional<QString>)> done) {
                               palette->showPalette(CommandPaletteModel::Mode::link, nullptr, std::move(done));
                           });
    m_shortcuts = std::make_unique<MenuShortcuts>(
        [menus = m_menus.get()] { return applicationMenus(menus->state(), menus->actions()); });
    m_shortcuts->install();
    // A command typed while keys wait for a sticky acts at once (Ctrl+N
    // again makes the next sticky).
    KeyHold::setCommands([shortcuts = m_shortcuts.get()](const QKeyEvent &key) {
        return (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
               shortcuts->names(MenuShortcuts::keysOf(key));
    });

    auto status = std::make_unique<StatusItem>(*m_menus, [this] { return m_desktopScheme->isDark(); });
    connect(m_desktopScheme.get(), &DesktopColorScheme::colorSchemeChanged, status.get(), &StatusItem::refresh);
    // The icon's click is the menu's "Janela principal", whatever else shows.
    status->onActivated = [model] { model->showHome(); };
    status->show();
    m_status = std::move(status);
}

void AppDelegate::receive(const QString &link)
{
    if (!m_started) {
        m_early.append(link);
        return;
    }
    if (link == kReopenLink) {
        entry::reopened(*m_model);
    } else if (link == kNewStickyLink) {
        m_model->newNote();
    } else if (link == kMainWindowLink) {
        m_model->showHome();
    } else if (link == kQuitLink) {
        m_quit->requestQuit();
    } else {
        entry::openLinks(*m_model, {link});
    }
}

} // namespace vx
