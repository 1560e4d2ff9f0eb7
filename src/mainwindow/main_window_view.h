#pragma once

#include "mainwindow/library_sidebar_view.h"
#include "mainwindow/activity_panel_model.h"
#include "mainwindow/main_frame_port.h"
#include "mainwindow/navigation_row_model.h"
#include "mainwindow/tab_strip_model.h"
#include "mainwindow/tab_strip_rules.h"
#include "style/app_theme.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;


namespace vx {

// The main window's view model: everything its view decides, from the tab
// strip's geometry and drags to the content card's colour, insets and what
// it shows, and the three prompts. The view lays out and binds; every rule
// lives here or in the rules it calls.
class MainWindowView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window's controller")
    Q_PROPERTY(vx::TabStripModel *tabs READ tabs CONSTANT)
    Q_PROPERTY(vx::NavigationRowModel *navigation READ navigation CONSTANT)
    // The colours of what lies over the card's paper: the paper's own
    // appearance where it forces one, else the window's.
    Q_PROPERTY(vx::ThemeColors cardColors READ cardColors NOTIFY changed)
    Q_PROPERTY(bool cardDark READ cardDark NOTIFY changed)
    Q_PROPERTY(double tabAreaWidth READ tabAreaWidth WRITE setTabAreaWidth NOTIFY layoutChanged)
    Q_PROPERTY(double tabWidth READ tabWidth NOTIFY layoutChanged)
    Q_PROPERTY(QString draggingId READ draggingId NOTIFY dragChanged)
    Q_PROPERTY(double dragOffset READ dragOffset NOTIFY dragChanged)
    Q_PROPERTY(int dropSlot READ dropSlot NOTIFY dropChanged)
    Q_PROPERTY(double indicatorX READ indicatorX NOTIFY dropChanged)
    Q_PROPERTY(bool homeEnabled READ homeEnabled NOTIFY changed)
    Q_PROPERTY(bool sidebarShown READ sidebarShown NOTIFY changed)
    // The library sidebar's view model; null where the window has none.
    Q_PROPERTY(vx::LibrarySidebarView *sidebar READ sidebar CONSTANT)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth NOTIFY changed)
    Q_PROPERTY(bool activityShown READ activityShown NOTIFY changed)
    Q_PROPERTY(vx::ActivityPanelModel *activity READ activity NOTIFY changed)
    Q_PROPERTY(bool meetingShown READ meetingShown CONSTANT)
    Q_PROPERTY(double cardLeft READ cardLeft NOTIFY changed)
    Q_PROPERTY(double cardRight READ cardRight NOTIFY changed)
    Q_PROPERTY(double cardBottom READ cardBottom CONSTANT)
    Q_PROPERTY(QColor tintColor READ tintColor NOTIFY changed)
    Q_PROPERTY(vx::MainWindowView::Scheme cardScheme READ cardScheme NOTIFY changed)
    Q_PROPERTY(double contentInset READ contentInset NOTIFY changed)
    Q_PROPERTY(vx::MainWindowView::Content content READ content NOTIFY changed)
    Q_PROPERTY(QString activeTabId READ activeTabId NOTIFY changed)
    Q_PROPERTY(int hostVersion READ hostVersion NOTIFY changed)
    Q_PROPERTY(QString itemKey READ itemKey NOTIFY changed)
    Q_PROPERTY(bool unavailableNoAccess READ unavailableNoAccess NOTIFY changed)
    Q_PROPERTY(QString unavailableTitle READ unavailableTitle NOTIFY changed)
    Q_PROPERTY(QString unavailableBody READ unavailableBody NOTIFY changed)
    Q_PROPERTY(QString leaveLabel READ leaveLabel NOTIFY changed)
    Q_PROPERTY(QString emptyHint READ emptyHint CONSTANT)
    Q_PROPERTY(QString folderError READ folderError NOTIFY promptsChanged)
    Q_PROPERTY(QString projectNotice READ projectNotice NOTIFY promptsChanged)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY promptsChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY promptsChanged)

public:
    // What the content card shows for the active tab.
    enum class Content { Empty, Hosted, Unavailable };
    Q_ENUM(Content)
    // The look forced on what lies over the paper; none keeps the window's.
    enum class Scheme { None, Light, Dark };
    Q_ENUM(Scheme)

    MainWindowView(MainFramePort &port, QColor boardCanvas, QColor panel, QObject *parent = nullptr);

    TabStripModel *tabs() { return &m_tabs; }
    NavigationRowModel *navigation() { return &m_navigation; }
    ThemeColors cardColors() const;
    bool cardDark() const;

    double tabAreaWidth() const { return m_areaWidth; }
    void setTabAreaWidth(double width);
    double tabWidth() const;
    QString draggingId() const;
    double dragOffset() const { return m_drag.offset; }
    int dropSlot() const { return m_dropSlot ? static_cast<int>(*m_dropSlot) : -1; }
    double indicatorX() const;
    bool homeEnabled() const { return m_homeEnabled; }
    // The library sidebar shows where the window has one and the model says
    // so.
    bool sidebarShown() const;
    LibrarySidebarView *sidebar() const { return m_sidebar.get(); }
    double sidebarWidth() const;
    // The activity panel's column, where the window has the panel.
    bool activityShown() const;
    ActivityPanelModel *activity() const { return m_activity; }
    void setActivityPanel(ActivityPanelModel *panel);
    // The meeting button shows where the application has the meeting window.
    bool meetingShown() const { return m_port.hasMeetings(); }
    double cardLeft() const;
    // From the window's right edge: the gutter, and the activity panel with
    // its handle while it is shown.
    double cardRight() const;
    double cardBottom() const;
    QColor tintColor() const { return m_tintColor; }
    Scheme cardScheme() const { return m_scheme; }
    double contentInset() const { return m_inset; }
    Content content() const { return m_content; }
    QString activeTabId() const;
    int hostVersion() const;
    // Changes whenever the active tab shows another item.
    QString itemKey() const { return m_itemKey; }
    bool unavailableNoAccess() const { return m_problem && m_problem->kind == ProjectResolver::Unavailable::Kind::noAccess; }
    QString unavailableTitle() const;
    QString unavailableBody() const;
    QString leaveLabel() const;
    // What an empty tab suggests.
    static QString emptyHint();
    QString folderError() const { return m_folderError; }
    QString projectNotice() const { return m_projectNotice; }
    bool confirmingDelete() const { return m_deleteId.has_value(); }
    QString deleteTitle() const;

    // The colours the tints stand for, in the window's appearance.
    void setCanvasColors(QColor boardCanvas, QColor panel);
    // The window's own appearance, for a card whose paper forces none.
    void setWindowScheme(ColorScheme scheme);
    // Reads the controller and the application again (the store or a
    // message changed).
    void refresh();

    // --- Tabs ------------------------------------------------------------------
    Q_INVOKABLE void select(const QString &tabId);
    Q_INVOKABLE void closeTab(const QString &tabId);
    // A change of a tab's drag: the horizontal travel since it began.
    Q_INVOKABLE void drag(const QString &tabId, double translation);
    // The drag ended with the pointer at a point of the screen.
    Q_INVOKABLE void endDrag(const QString &tabId, double screenX, double screenY);
    Q_INVOKABLE void newTab();
    Q_INVOKABLE void goHome();
    // A new meeting, in the project the active tab shows, else in none.
    Q_INVOKABLE void startMeeting();
    Q_INVOKABLE void toggleSidebar();
    // A drag of the sidebar's handle: the horizontal travel since it began;
    // the drag ends with endSidebarDrag().
    Q_INVOKABLE void dragSidebar(double translation);
    Q_INVOKABLE void endSidebarDrag();
    Q_INVOKABLE void toggleActivity();
    // The open-tabs menu and the application's menus, as native menus.
    Q_INVOKABLE void showOpenTabs(double screenX, double screenY);
    Q_INVOKABLE void showMenus(double screenX, double screenY);

    // --- Items dragged over the tab area ----------------------------------------
    // `x` from the tab row's leading edge.
    Q_INVOKABLE void dropMoved(double x);
    Q_INVOKABLE void dropLeft();
    // Only drags this application started are taken: anyone can write the
    // item type, and a dropped id becomes a request to the service.
    Q_INVOKABLE void dropped(double x, const QString &text, bool fromThisApplication);

    // --- Content -------------------------------------------------------------
    // The hosted view of a tab, for the view that shows it.
    QQuickItem *contentFor(const QString &tabId);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void leave();

    // --- Prompts ---------------------------------------------------------------
    Q_INVOKABLE void dismissFolderError();
    Q_INVOKABLE void dismissProjectNotice();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

    // --- The window ---------------------------------------------------------------
    // A double click on the strip's empty parts, as the desktop's setting says.
    Q_INVOKABLE void doubleClickStrip(QQuickWindow *window);
    // A drag on the strip's empty parts moves the window: the window
    // manager's move where there is one that can, else the window follows
    // the pointer by itself (a bare X server has no window manager).
    // `pressedAt`: where the drag began, in screen coordinates.
    Q_INVOKABLE void beginStripMove(QQuickWindow *window, QPointF pressedAt);
    Q_INVOKABLE void moveStrip(QQuickWindow *window);
    Q_INVOKABLE void endStripMove();
    // The window's minimise button: minimised by the window manager, or
    // hidden where none runs (nothing else would take it off the screen);
    // the status menu, the desktop entry and the palette bring it back.
    Q_INVOKABLE void minimise(QQuickWindow *window);
    // Whether a window manager runs; the live one asks the display.
    void setWindowManagerRunning(std::function<bool()> running) { m_windowManagerRunning = std::move(running); }
    void setDoubleClickSetting(std::optional<QString> setting) { m_doubleClick = std::move(setting); }

    // The open-tabs menu's entries: a title and, for the first nine, the
    // chord that selects the tab.
    struct MenuEntry {
        QUuid tabId;
        QString title;
        QString shortcut;
        bool operator==(const MenuEntry &) const = default;
    };
    QList<MenuEntry> openTabsEntries() const;

signals:
    void changed();
    void layoutChanged();
    void dragChanged();
    void dropChanged();
    void promptsChanged();

private:
    void readContent();
    void readPrompts();
    void setDropSlot(std::optional<qsizetype> slot);

    MainFramePort &m_port;
    MainFrameControls &m_controls;
    TabStripModel m_tabs;
    NavigationRowModel m_navigation;
    ColorScheme m_windowScheme = ColorScheme::Light;
    QColor m_boardCanvas;
    QColor m_panel;
    double m_areaWidth = 0;
    TabStrip::Drag m_drag;
    std::optional<qsizetype> m_dropSlot;
    bool m_homeEnabled = false;
    QColor m_tintColor;
    Scheme m_scheme = Scheme::None;
    double m_inset = 0;
    Content m_content = Content::Empty;
    QString m_itemKey;
    std::optional<ProjectResolver::Unavailable> m_problem;
    bool m_canGoBack = false;
    QString m_folderError;
    QString m_projectNotice;
    std::optional<QString> m_deleteId;
    std::optional<QString> m_doubleClick;
    std::function<bool()> m_windowManagerRunning;
    // A move of our own under way: where the pointer and the window were at
    // its start.
    struct StripMove {
        QPointF pointer;
        QPoint origin;
    };
    std::optional<StripMove> m_stripMove;
    std::unique_ptr<LibrarySidebarView> m_sidebar;
    std::optional<double> m_sidebarDragStart;
    ActivityPanelModel *m_activity = nullptr;
};

} // namespace vx
