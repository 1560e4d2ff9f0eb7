/*
 * Assembles whole sticky windows for the desk and gives tear-off areas their way to the window
 * manager. Each sticky joins a Qt Quick window, an editor host on the current web profile, a page
 * that can be filled in late, and the controller that drives them; make() builds them in that
 * order, since the controller takes the window and the page, and the page is then stood on host
 * and controller. The editor services, the image viewer, the bell and the boards are made once, in
 * the constructor.
 */
#include "application/live_stickies.h"

#include "application/app_editor_services.h"
#include "application/app_model.h"
#include "application/app_note_window.h"
#include "application/app_send_to_claude.h"
#include "application/app_share.h"
#include "application/live_boards.h"
#include "application/menus/application_menus.h"
#include "desk/window_manager.h"
#include "editor/editor_host.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "editor/theme.h"
#include "notewindow/hosted_note_page.h"
#include "notewindow/key_hold.h"
#include "notewindow/late_note_page.h"
#include "notewindow/note_window_controller.h"
#include "notewindow/quick_pill_host.h"
#include "notewindow/quick_sticky_window.h"
#include "notewindow/sticky_geometry.h"
#include "platform/desktop_bell.h"
#include "platform/logging.h"
#include "platform/reduce_motion.h"
#include "platform/screen_frames.h"
#include "platform/spawn.h"
#include "stores/image_viewer.h"
#include "viewer/image_overlay_window.h"
#include "viewer/peek_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace vx {

namespace {

// The item of a sticky's scene with that name, looked up when asked.
std::function<QQuickItem *()> namedItem(const std::weak_ptr<QuickStickyWindow> &sticky, const QString &name)
{
    // Holds the window weakly, so the closure may outlive the sticky: it gives null once the
    // window is gone or when no item bears the name.
    return [sticky, name]() -> QQuickItem * {
        const auto window = sticky.lock();
        if (!window || !window->window()) {
            return nullptr;
        }
        return window->window()->contentItem()->findChild<QQuickItem *>(name);
    };
}

// A sticky's parts, which live and go together: its window with the
// controller that drives it, and the editor page inside.
class LiveSticky final : public DeskSticky {
public:
    std::shared_ptr<QuickStickyWindow> quickWindow;
    std::unique_ptr<EditorHost> host;
    std::shared_ptr<LateNotePage> page;
    std::unique_ptr<NoteWindowController> controller;

    // The controller goes while the host it reaches through the page still exists, and the host
    // follows. The sticky's shares of the page and the window are let go after that, by member
    // order.
    ~LiveSticky() override
    {
        controller.reset();
        host.reset();
    }

    // Both accessors dereference without a check; make() fills the parts before it hands the
    // sticky out.
    StickyWindow &window() override { return *controller; }
    EditorChannel &editor() override { return *host; }
};

} // namespace

// The services take the viewer and the bell, so both must be declared before m_services in the
// class: members are initialised in declaration order, whatever the order written here.
LiveStickies::LiveStickies(AppModel &model, WindowManager &manager, EditorWebData &webData,
                           const DesktopColorScheme &desktop, DeskPlatform &platform, QQmlEngine &engine,
                           AppSendToClaude &claude, AppShare &share)
    : m_model(model), m_webData(webData), m_desktop(desktop), m_platform(platform), m_manager(manager),
      m_claude(claude), m_share(share), m_engine(engine), m_bell(DesktopBell::live()),
      m_viewer(std::make_unique<ImageViewer>(
          std::make_shared<ImageOverlayWindow>(engine, [app = &model] { return reduceMotion(app->defaults()); }),
          std::make_shared<PeekWindow>(engine), ImageViewer::peekDirectory())),
      m_services(std::make_shared<AppEditorServices>(model, manager, desktop, m_viewer.get(), *m_bell))
{
    m_noteWindow = std::make_unique<AppNoteWindow>(model, desktop);
    // Boards ring the same bell as the editor services.
    m_boards = std::make_unique<LiveBoards>(model, manager, webData, engine, *m_bell);
}

LiveStickies::~LiveStickies() = default;

std::unique_ptr<DeskSticky> LiveStickies::make(const Note &note, const Rect &paper, NoteWindowDesk &desk)
{
    QQuickWebEngineProfile *profile = m_webData.profile();
    if (!profile) {
        qCWarning(lcApp).noquote() << "sticky sem perfil web:" << note.id.left(8);
        // Nothing typed waits for a window that will not come.
        KeyHold::dropHeldForNextSticky();
        return nullptr;
    }
    auto sticky = std::make_unique<LiveSticky>();
    Clock &clock = m_model.clock();
    sticky->quickWindow = std::make_shared<QuickStickyWindow>(m_engine, clock);
    auto editorPage = std::make_unique<QuickEditorPage>(m_engine, *profile);
    // Read before the page moves into the host; the item is still needed below to be placed in the
    // scene.
    QQuickItem *item = editorPage->item();
    sticky->host = std::make_unique<EditorHost>(note.id, m_services, std::move(editorPage));
    // The controller wants a page when it is built, while the real page wants the controller's
    // state. This one breaks the circle: it is handed over empty, and standOn() gives it the real
    // page once both exist.
    sticky->page = std::make_shared<LateNotePage>();

    sticky->controller = std::make_unique<NoteWindowController>(note, paper, sticky->quickWindow, sticky->page,
                                                                  *m_noteWindow, desk, clock);
    sticky->page->standOn(std::make_unique<HostedNotePage>(*sticky->host, *sticky->controller->state()));
    sticky->quickWindow->attach(sticky->controller.get());
    // The page sits in the scene's slot, which comes with the controller.
    if (QQuickItem *slot = sticky->quickWindow->pageSlot()) {
        item->setParentItem(slot);
        const auto fit = [item, slot] { item->setSize(slot->size()); };
        QObject::connect(slot, &QQuickItem::widthChanged, item, fit);
        QObject::connect(slot, &QQuickItem::heightChanged, item, fit);
        // The signals tell only of later changes, so the first size is set by hand.
        fit();
    }
    attachLivePill(*sticky->controller, *sticky->quickWindow, item, *sticky->host);
    // The popover opens beside the menu button the entry was chosen from.
    m_claude.follow(*sticky->controller->state(), note.id, namedItem(sticky->quickWindow, QStringLiteral("moreButton")));
    // Beside the title bar's share button.
    m_share.follow(*sticky->controller->state(), note.id, namedItem(sticky->quickWindow, QStringLiteral("shareButton")));
    // Once the page has taken its start and its focus, the keys typed
    // meanwhile go to it.
    EditorHost *host = sticky->host.get();
    // The window is captured weakly: a callback still waiting on the page's scripts does not keep
    // a closed sticky's window alive, and does nothing if it has gone.
    QObject::connect(host, &EditorHost::becameReady, host, [host, target = std::weak_ptr(sticky->quickWindow)] {
        host->page().afterScripts([target] {
            if (const auto shown = target.lock()) {
                shown->pageStarted();
            }
        });
    });
    return sticky;
}

// The closures hold plain pointers to the model and the manager, not to this object. Copies of the
// ports work for as long as those two and the platform live.
TearOffPorts LiveStickies::tearOffPorts()
{
    TearOffPorts ports;
    AppModel *app = &m_model;
    WindowManager *manager = &m_manager;
    ports.clock = &m_model.clock();
    ports.platform = &m_platform;
    // The folders are read at the moment of asking, so the answer follows later changes in the
    // store.
    ports.looseNote = [app](const TabItem &item) { return item.looseNote(app->store().folders()); };
    ports.tearOff = [manager](const QString &id, Point at) { return manager->tearOff(id, at); };
    ports.window = [manager](const QString &id) { return manager->sticky(id); };
    ports.paperFrames = [manager](const QString &excluding) { return manager->paperFrames(excluding); };
    ports.feedback.guides = [manager](const QList<Guide> &shown) { manager->showGuides(shown); };
    return ports;
}

} // namespace vx
