#pragma once

#include "application/sticky_window.h"
#include "application/tear_off_view.h"
#include "application/window_manager.h"
#include "notewindow/sticky_menu.h"

#include <QList>

#include <memory>
#include <optional>

class QQmlEngine;

namespace vx {

class AppModel;
class AppNoteWindow;
class DesktopColorScheme;
class EditorWebData;
class LiveBoards;
class AppEditorServices;
class ImageViewer;
class DesktopBell;
class ScreenWindowLister;
class SnapGuides;

// The stickies on the desktop: each one a Qt Quick window with its
// controller and its editor page on the current user's web profile, made on
// the application's one engine together with the image viewer's windows.
class AppSendToClaude;
class AppShare;

class LiveStickies {
public:
    // The object names of the windows whose becoming key ends the key
    // sticky's bookkeeping.
    static constexpr const char *kSignInWindowName = "signInWindow";
    static constexpr const char *kMainWindowName = "mainWindow";

    LiveStickies(AppModel &model, EditorWebData &webData, const DesktopColorScheme &desktop, QQmlEngine &engine);
    ~LiveStickies();

    // The manager the windows report to (key window, other papers).
    void setManager(WindowManager *manager);
    // The Claude popover every sticky's menu opens; none leaves the entry
    // disabled.
    void setSendToClaude(AppSendToClaude *claude);
    // The share popover of every sticky made from now on.
    void setShare(AppShare *share) { m_share = share; }
    std::unique_ptr<StickyWindow> make(const Note &note, const Rect &paper);
    // What the window manager needs to drop dragged stickies onto projects:
    // the pointer, the drop hint, the other windows and the desktop's list.
    void fillDragServices(WindowManager::Services &services);
    SnapGuides &guides() { return *m_guides; }
    // What every sticky window and every editor page ask of the application.
    AppNoteWindow &noteWindow() { return *m_noteWindow; }
    AppEditorServices &editorServices() { return *m_services; }
    // The same, for editor pages made elsewhere (the main window's tabs).
    std::shared_ptr<AppEditorServices> sharedEditorServices() const { return m_services; }
    EditorWebData &webData() const { return m_webData; }
    // The main window's board tabs.
    LiveBoards &boards() const { return *m_boards; }
    const DesktopColorScheme &desktop() const { return m_desktop; }
    // What a list row's tear-off area needs of the stickies (TearOffArea adds
    // the pointer and its own window).
    TearOffPorts tearOffPorts();

    // The screens, in the stickies' coordinates.
    static QList<Rect> visibleFrames();
    static std::optional<Rect> mainScreenFrame();
    static bool hasKeyWindow();
    static void activate();

private:
    AppModel &m_model;
    EditorWebData &m_webData;
    const DesktopColorScheme &m_desktop;
    WindowManager *m_manager = nullptr;
    AppSendToClaude *m_claude = nullptr;
    AppShare *m_share = nullptr;
    QQmlEngine &m_engine;
    std::unique_ptr<DesktopBell> m_bell;
    std::unique_ptr<ImageViewer> m_viewer;
    std::shared_ptr<AppEditorServices> m_services;
    std::unique_ptr<AppNoteWindow> m_noteWindow;
    std::unique_ptr<SnapGuides> m_guides;
    std::shared_ptr<ScreenWindowLister> m_screenWindows;
    std::unique_ptr<LiveBoards> m_boards;
};

} // namespace vx
