#pragma once

#include "editor/project_resolver.h"
#include "library/tab_item.h"
#include "mainwindow/content_tint.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

class QQuickItem;

namespace vx {

class ItemMenuHost;
class LibraryPort;
class MainWindowModel;

// What the main window's views read and ask of the window's controller: its
// model, titles and tints, the hosted content of each tab and the operations
// behind the strip's buttons and the tabs. The controller answers it itself.
class MainFrameControls {
public:
    virtual ~MainFrameControls() = default;

    virtual MainWindowModel &model() = 0;
    virtual QString title(const std::optional<TabItem> &item) const = 0;
    virtual ContentTint tint(const std::optional<TabItem> &item) const = 0;
    virtual std::optional<ProjectResolver::Unavailable> unavailable(const QString &projectId) const = 0;
    // The view of a tab's content, built on first use; null while there is
    // none. Owned by the controller, never by the view it is placed in.
    virtual QQuickItem *content(const QUuid &tabId) = 0;

    virtual void closeTab(const QUuid &tabId) = 0;
    virtual void insert(const TabItem &item, qsizetype index) = 0;
    virtual void goHome() = 0;
    virtual void newTab() = 0;
    virtual void toggleSidebar() = 0;
    virtual void toggleActivity() = 0;
    virtual void retryProject(const QString &projectId) = 0;
    virtual void leaveUnavailable() = 0;
};

// What the main window's views read and ask of the application around the
// window: colours from the store, the home board and the meetings, the
// application's prompts, its menus and the window on the screen.
class MainFramePort {
public:
    virtual ~MainFramePort() = default;

    // What the window's controller answers itself.
    virtual MainFrameControls &frameControls() = 0;
    // What the navigation row, the header actions and the item menus read and do.
    virtual ItemMenuHost &items() = 0;
    // What the library sidebar reads and does; none where the window has no
    // sidebar.
    virtual LibraryPort *library() = 0;

    // --- Derived values ------------------------------------------------------
    // The colour of the board or sticky an item names, when the store has it.
    virtual std::optional<QString> noteColor(const TabItem &item) const = 0;
    // Whether a home board exists to go to.
    virtual bool hasHome() const = 0;
    // Whether the application has the meeting window.
    virtual bool hasMeetings() const = 0;

    // --- Operations ---------------------------------------------------------
    // The sticky of a tab leaves the window under a point of the screen.
    virtual void tearOff(const QUuid &tabId, QPointF screenPoint) = 0;
    // Opens the meeting window on a new meeting, in a project or in none.
    virtual void startMeeting(const std::optional<QString> &projectId) = 0;

    // --- The application's prompts -------------------------------------------
    virtual std::optional<QString> folderError() const = 0;
    virtual void dismissFolderError() = 0;
    virtual std::optional<QString> projectNotice() const = 0;
    virtual void dismissProjectNotice() = 0;
    // The name of a project in the store; none when the store lacks it.
    virtual std::optional<QString> folderName(const QString &projectId) const = 0;

    // --- The window ------------------------------------------------------------
    // The application's menus, as a native menu at a point of the screen.
    virtual void showMenus(QPointF screenPoint) = 0;
    // The window's frame on the screen; none while it has no window.
    virtual std::optional<QRectF> windowFrame() const = 0;
};

} // namespace vx
