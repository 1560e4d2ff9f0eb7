#pragma once

#include "desk/desk_sticky.h"
#include "desk/tear_off_view.h"
#include "desk/window_manager.h"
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

// The stickies on the desktop: each one a Qt Quick window with its
// controller and its editor page on the current user's web profile, made on
// the application's one engine together with the image viewer's windows.
class AppSendToClaude;
class AppShare;

class LiveStickies {
public:
    // Every sticky made opens the Claude popover `claude` from its menu and
    // the share popover `share` from its title bar. The editor pages, the
    // boards and the tear-off report to `manager` (key window, other papers).
    LiveStickies(AppModel &model, WindowManager &manager, EditorWebData &webData, const DesktopColorScheme &desktop,
                 DeskPlatform &platform, QQmlEngine &engine, AppSendToClaude &claude, AppShare &share);
    ~LiveStickies();

    std::unique_ptr<DeskSticky> make(const Note &note, const Rect &paper, NoteWindowDesk &desk);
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

private:
    AppModel &m_model;
    EditorWebData &m_webData;
    const DesktopColorScheme &m_desktop;
    DeskPlatform &m_platform;
    WindowManager &m_manager;
    AppSendToClaude &m_claude;
    AppShare &m_share;
    QQmlEngine &m_engine;
    std::unique_ptr<DesktopBell> m_bell;
    std::unique_ptr<ImageViewer> m_viewer;
    std::shared_ptr<AppEditorServices> m_services;
    std::unique_ptr<AppNoteWindow> m_noteWindow;
    std::unique_ptr<LiveBoards> m_boards;
};

} // namespace vx
