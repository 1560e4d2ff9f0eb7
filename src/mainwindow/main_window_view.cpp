/*
 * Turns the model's tabs and layout and the port's answers into the values the view binds to, and
 * turns the view's gestures back into calls on the model, the controls or the port. State flows
 * one way: a gesture changes the model, the model's signal runs refresh() or a narrower step, and
 * readContent() and readPrompts() fill the cached fields before they emit. Getters then either
 * return those fields or work out geometry from the model on the spot. Tab drags, item drops,
 * sidebar drags and window moves keep short-lived state of their own, which the matching end or
 * leave call has to clear.
 */
#include "mainwindow/main_window_view.h"

#include "mainwindow/content_card_rules.h"
#include "mainwindow/item_menu_host.h"
#include "mainwindow/main_window_model.h"
#include "style/app_shortcuts.h"

#include "platform/floating_window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace vx {

namespace {

// Every tab id that arrives as text passes here. QUuid gives a null id for malformed text, so
// callers treat a broken string and a null id alike, as no tab.
std::optional<QUuid> idFrom(const QString &text)
{
    const QUuid id(text);
    if (id.isNull()) {
        return std::nullopt;
    }
    return id;
}

std::optional<qsizetype> indexOf(const MainTabs &tabs, const QUuid &id)
{
    for (qsizetype i = 0; i < tabs.tabs.size(); ++i) {
        if (tabs.tabs[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

// An empty tab gives an empty string, so its item key ends at the slash.
QString keyOf(const std::optional<TabItem> &item)
{
    return item ? item->dragString() : QString();
}

} // namespace

MainWindowView::MainWindowView(MainFramePort &port, QColor boardCanvas, QColor panel, QObject *parent)
    : QObject(parent), m_port(port), m_controls(port.frameControls()), m_tabs(port, this), m_navigation(port, port.items(), this),
      m_boardCanvas(boardCanvas), m_panel(panel)
{
    // The sidebar is made before the first reads because sidebarShown() answers false while
    // m_sidebar is null.
    if (LibraryPort *library = port.library()) {
        m_sidebar = std::make_unique<LibrarySidebarView>(port, *library);
    }
    MainWindowModel &model = m_controls.model();
    const auto reread = [this] { refresh(); };
    connect(&model, &MainWindowModel::tabsChanged, this, reread);
    connect(&model, &MainWindowModel::hostVersionChanged, this, reread);
    connect(&model, &MainWindowModel::sidebarVisibleChanged, this, reread);
    // A width changes only geometry that the getters work out on demand, so the signal is passed
    // straight on and the tabs and content are not read again at each step of a handle's drag.
    connect(&model, &MainWindowModel::sidebarWidthChanged, this, &MainWindowView::changed);
    connect(&model, &MainWindowModel::activityVisibleChanged, this, reread);
    connect(&model, &MainWindowModel::activityWidthChanged, this, &MainWindowView::changed);
    connect(&model, &MainWindowModel::confirmingDeleteChanged, this, &MainWindowView::readPrompts);
    readContent();
    readPrompts();
    if (m_sidebar) {
        m_sidebar->setShown(sidebarShown());
    }
}

void MainWindowView::setCanvasColors(QColor boardCanvas, QColor panel)
{
    m_boardCanvas = boardCanvas;
    m_panel = panel;
    // m_tintColor holds a copy of one of these colours, so the content is read again to replace
    // it; that also emits changed().
    readContent();
}

void MainWindowView::setWindowScheme(ColorScheme scheme)
{
    if (scheme != m_windowScheme) {
        m_windowScheme = scheme;
        emit changed();
    }
}

// Paper that forces a look wins over the window: on dark paper this is true even in a light
// window. Board, panel and empty tints that leave m_scheme at None follow the window's scheme.
bool MainWindowView::cardDark() const
{
    switch (m_scheme) {
    case Scheme::Dark:
        return true;
    case Scheme::Light:
        return false;
    case Scheme::None:
        break;
    }
    return m_windowScheme == ColorScheme::Dark;
}

ThemeColors MainWindowView::cardColors() const
{
    return ThemeColors::resolved(cardDark() ? ColorScheme::Dark : ColorScheme::Light);
}

void MainWindowView::refresh()
{
    m_tabs.refresh();
    m_navigation.refresh();
    if (m_sidebar) {
        m_sidebar->setShown(sidebarShown());
        m_sidebar->refresh();
    }
    readContent();
    readPrompts();
}

// Derives all that the card shows from the active tab's current item. The problem is settled
// first, since the content kind and the inset both depend on it. The signal is emitted on each
// run, even when no field came out different.
void MainWindowView::readContent()
{
    const MainTab active = m_controls.model().tabs().active();
    const std::optional<TabItem> item = active.current();
    m_problem.reset();
    // Only projects are asked about; an item of another kind is hosted without a check.
    if (item && item->kind == TabItem::Kind::project) {
        m_problem = m_controls.unavailable(item->id);
    }
    if (!item) {
        m_content = Content::Empty;
    } else {
        m_content = m_problem ? Content::Unavailable : Content::Hosted;
    }
    // Both conditions are needed: at position 0 leaveLabel() reads "Fechar aba" even with a
    // history, while position 2 with a history gives "Voltar".
    m_canGoBack = active.position != 0 && !active.history.isEmpty();
    m_inset = ContentCard::contentInset(item, m_problem.has_value());
    const ContentTint tint = m_controls.tint(item);
    switch (tint.kind) {
    case ContentTint::Kind::paper:
        m_tintColor = ContentCard::paperColor(tint.hex);
        m_scheme = ContentCard::darkPaper(tint.hex) ? Scheme::Dark : Scheme::Light;
        break;
    case ContentTint::Kind::board:
        m_tintColor = m_boardCanvas;
        m_scheme = Scheme::None;
        break;
    case ContentTint::Kind::panel:
        m_tintColor = m_panel;
        m_scheme = Scheme::None;
        break;
    }
    m_homeEnabled = m_port.hasHome();
    // The key joins tab and item, so the same item open in two tabs gives two different keys.
    const QString key = active.id.toString(QUuid::WithoutBraces) + QLatin1Char('/') + keyOf(item);
    if (key != m_itemKey) {
        // Another tab or another item: a colour card open over the old one closes.
        if (!m_itemKey.startsWith(active.id.toString(QUuid::WithoutBraces)) && m_controls.model().coloring()) {
            m_controls.model().setColoring(std::nullopt);
        }
        m_itemKey = key;
    }
    emit changed();
}

void MainWindowView::readPrompts()
{
    m_folderError = m_port.folderError().value_or(QString());
    m_projectNotice = m_port.projectNotice().value_or(QString());
    // The project is taken when the confirmation opens, so that its answer
    // deletes the project it was asked about.
    m_deleteId = m_controls.model().confirmingDelete();
    emit promptsChanged();
}

void MainWindowView::setTabAreaWidth(double width)
{
    if (width == m_areaWidth) {
        return;
    }
    m_areaWidth = width;
    emit layoutChanged();
    // The drop indicator's position is computed from the tab width, so it moves with the area too.
    emit dropChanged();
}

double MainWindowView::tabWidth() const
{
    return TabStrip::tabWidth(m_areaWidth, m_tabs.rowCount());
}

QString MainWindowView::draggingId() const
{
    return m_drag.dragging ? m_drag.dragging->toString(QUuid::WithoutBraces) : QString();
}

// Zero is also the answer without a slot; dropSlot() is -1 then and tells the two cases apart.
double MainWindowView::indicatorX() const
{
    return m_dropSlot ? TabStrip::indicatorX(*m_dropSlot, tabWidth()) : 0;
}

bool MainWindowView::sidebarShown() const
{
    return m_sidebar && m_controls.model().sidebarVisible();
}

double MainWindowView::sidebarWidth() const
{
    return m_controls.model().sidebarWidth();
}

void MainWindowView::dragSidebar(double translation)
{
    MainWindowModel &model = m_controls.model();
    // The travel counts from the start of the drag, so it is added to the width held then, not to
    // the current one. For a drag begun at 260, travels of 10 and then 30 are both passed with
    // 260; using the current width would count the first 10 twice.
    if (!m_sidebarDragStart) {
        m_sidebarDragStart = model.sidebarWidth();
    }
    model.setSidebarWidth(ContentCard::dragWidth(*m_sidebarDragStart, translation, MainWindowModel::kSidebarMinWidth,
                                                 MainWindowModel::kSidebarMaxWidth));
}

void MainWindowView::endSidebarDrag()
{
    // Without this the next drag would start from the old drag's width and the sidebar would jump.
    m_sidebarDragStart.reset();
}

double MainWindowView::cardLeft() const
{
    // After the sidebar and its handle when it shows.
    const double column = sidebarShown() ? sidebarWidth() + ContentCard::kHandleWidth : 0;
    return column + ContentCard::padding(sidebarShown(), activityShown()).left();
}

bool MainWindowView::activityShown() const
{
    return m_activity && m_controls.model().activityVisible();
}

// The panel is kept as a plain pointer and is not owned: it has to outlive this object or be
// replaced by null first. Until one is set, activityShown() is false whatever the model says.
void MainWindowView::setActivityPanel(ActivityPanelModel *panel)
{
    if (panel != m_activity) {
        m_activity = panel;
        emit changed();
    }
}

double MainWindowView::cardRight() const
{
    const double column = activityShown() ? ContentCard::kHandleWidth + m_controls.model().activityWidth() : 0;
    return ContentCard::padding(sidebarShown(), activityShown()).right() + column;
}

double MainWindowView::cardBottom() const
{
    return ContentCard::padding(sidebarShown(), activityShown()).bottom();
}

QString MainWindowView::activeTabId() const
{
    return m_controls.model().tabs().active().id.toString(QUuid::WithoutBraces);
}

int MainWindowView::hostVersion() const
{
    return static_cast<int>(m_controls.model().hostVersion());
}

QString MainWindowView::unavailableTitle() const
{
    if (!m_problem) {
        return {};
    }
    return m_problem->kind == ProjectResolver::Unavailable::Kind::noAccess ? QCoreApplication::translate("TabContent", "Sem acesso a este projeto")
                               : QCoreApplication::translate("TabContent", "Não deu para abrir este projeto");
}

// Lack of access has a fixed text; any other problem shows the message it came with.
QString MainWindowView::unavailableBody() const
{
    if (!m_problem) {
        return {};
    }
    return m_problem->kind == ProjectResolver::Unavailable::Kind::noAccess
        ? QCoreApplication::translate("TabContent", "Peça a quem é dono do projeto para convidar você.")
        : m_problem->message;
}

QString MainWindowView::leaveLabel() const
{
    return m_canGoBack ? QCoreApplication::translate("TabContent", "Voltar")
                       : QCoreApplication::translate("TabContent", "Fechar aba");
}

QString MainWindowView::emptyHint()
{
    return QCoreApplication::translate("TabContent", "%1 abre um sticky, um Board ou um projeto aqui.")
        .arg(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText));
}

QString MainWindowView::deleteTitle() const
{
    if (!m_deleteId) {
        return {};
    }
    //: Confirmation title to delete a project
    return QCoreApplication::translate("MainWindow", "Apagar “%1”?")
        .arg(m_port.folderName(*m_deleteId).value_or(QString()));
}

void MainWindowView::select(const QString &tabId)
{
    const auto id = idFrom(tabId);
    if (!id) {
        return;
    }
    // The change is made on a copy and handed back whole. An id that no longer has a tab leaves
    // the copy as it was, and setTabs() then notifies nobody.
    MainTabs tabs = m_controls.model().tabs();
    if (indexOf(tabs, *id)) {
        tabs.activeId = *id;
    }
    m_controls.model().setTabs(tabs);
}

void MainWindowView::closeTab(const QString &tabId)
{
    if (const auto id = idFrom(tabId)) {
        m_controls.closeTab(*id);
    }
}

// m_drag keeps the state between calls and answers with a pair of positions when the tab has to
// change places. The index is looked up at each call because an earlier step may already have
// moved the tab.
void MainWindowView::drag(const QString &tabId, double translation)
{
    const auto id = idFrom(tabId);
    if (!id) {
        return;
    }
    const MainTabs &tabs = m_controls.model().tabs();
    bool started = false;
    const double width = tabWidth();
    const auto index = indexOf(tabs, *id);
    const auto move = m_drag.update(*id, translation, width, index, tabs.tabs.size(), &started);
    // The first step of a drag also selects the tab. That changes only the active id, not the
    // order, so the move computed above still fits.
    if (started) {
        select(tabId);
    }
    if (move) {
        m_controls.model().editTabs([&](MainTabs &edited) { edited.move(move->first, move->second); });
    }
    emit dragChanged();
}

void MainWindowView::endDrag(const QString &tabId, double screenX, double screenY)
{
    const auto id = idFrom(tabId);
    const std::optional<QRectF> frame = m_port.windowFrame();
    const QPointF pointer(screenX, screenY);
    // The drag is ended and announced before any tear-off, so the strip no longer shows the tab as
    // dragged when the port takes it. An invalid id or a missing window frame still ends the drag.
    m_drag.end();
    emit dragChanged();
    if (id && frame && TabStrip::tearsOff(*frame, pointer)) {
        m_port.tearOff(*id, pointer);
    }
}

void MainWindowView::newTab()
{
    m_controls.newTab();
}

void MainWindowView::goHome()
{
    // Uses the answer of the last readContent(), the same one the button shows.
    if (m_homeEnabled) {
        m_controls.goHome();
    }
}

void MainWindowView::startMeeting()
{
    if (!meetingShown()) {
        return;
    }
    const std::optional<TabItem> item = m_controls.model().tabs().active().current();
    m_port.startMeeting(item && item->kind == TabItem::Kind::project ? std::optional(item->id) : std::nullopt);
}

void MainWindowView::toggleSidebar()
{
    m_controls.toggleSidebar();
}

void MainWindowView::toggleActivity()
{
    m_controls.toggleActivity();
}

QList<MainWindowView::MenuEntry> MainWindowView::openTabsEntries() const
{
    QList<MenuEntry> entries;
    const MainTabs &tabs = m_controls.model().tabs();
    for (qsizetype i = 0; i < tabs.tabs.size(); ++i) {
        const MainTab &tab = tabs.tabs[i];
        // The chords the window selects the first nine tabs with; the others
        // have none.
        const QString chord =
            i < 9 ? AppShortcuts::tab(static_cast<int>(i) + 1).toString(QKeySequence::NativeText) : QString();
        entries << MenuEntry{tab.id, m_controls.title(tab.current()), chord};
    }
    return entries;
}

void MainWindowView::showOpenTabs(double screenX, double screenY)
{
    auto *menu = new QMenu();
    // The menu has no parent, so closing it is what frees it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns at once and the choice comes later, when this view may be gone; the guarded
    // pointer and the copied id keep the action valid.
    const QPointer<MainWindowView> self(this);
    for (const MenuEntry &entry : openTabsEntries()) {
        QString title = entry.title;
        // Qt menus take a single ampersand as a mnemonic mark, so "R&D" is passed as "R&&D" to be
        // shown as written.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (!entry.shortcut.isEmpty()) {
            // Text after a tab character is drawn in the shortcut column and registers no
            // shortcut.
            title += QLatin1Char('\t') + entry.shortcut;
        }
        const QString id = entry.tabId.toString(QUuid::WithoutBraces);
        menu->addAction(title, menu, [self, id] {
            if (self) {
                self->select(id);
            }
        });
    }
    menu->popup(QPoint(qRound(screenX), qRound(screenY)));
}

void MainWindowView::showMenus(double screenX, double screenY)
{
    m_port.showMenus(QPointF(screenX, screenY));
}

void MainWindowView::setDropSlot(std::optional<qsizetype> slot)
{
    // Pointer moves within one slot stop here, so the view is notified only when the slot changes.
    if (slot == m_dropSlot) {
        return;
    }
    m_dropSlot = slot;
    emit dropChanged();
}

void MainWindowView::dropMoved(double x)
{
    setDropSlot(TabStrip::dropSlot(x, tabWidth(), m_tabs.rowCount()));
}

void MainWindowView::dropLeft()
{
    setDropSlot(std::nullopt);
}

void MainWindowView::dropped(double x, const QString &text, bool fromThisApplication)
{
    const qsizetype slot = TabStrip::dropSlot(x, tabWidth(), m_tabs.rowCount());
    // The indicator goes away even when the drop is then refused. The slot was computed above from
    // the drop's own position, so clearing it loses nothing.
    setDropSlot(std::nullopt);
    if (!fromThisApplication) {
        return;
    }
    if (const auto item = TabItem::fromDragString(text)) {
        m_controls.insert(*item, slot);
    }
}

QQuickItem *MainWindowView::contentFor(const QString &tabId)
{
    const auto id = idFrom(tabId);
    return id ? m_controls.content(*id) : nullptr;
}

void MainWindowView::retry()
{
    const std::optional<TabItem> item = m_controls.model().tabs().active().current();
    if (item && item->kind == TabItem::Kind::project) {
        m_controls.retryProject(item->id);
    }
}

void MainWindowView::leave()
{
    m_controls.leaveUnavailable();
}

void MainWindowView::dismissFolderError()
{
    m_port.dismissFolderError();
    // No signal of the port is connected here, so the prompts have to be read again by hand.
    readPrompts();
}

void MainWindowView::dismissProjectNotice()
{
    m_port.dismissProjectNotice();
    readPrompts();
}

void MainWindowView::confirmDelete()
{
    // The id is copied first: clearing the confirmation emits confirmingDeleteChanged, which runs
    // readPrompts() and empties m_deleteId before the next line.
    const std::optional<QString> id = m_deleteId;
    m_controls.model().setConfirmingDelete(std::nullopt);
    if (id) {
        m_port.items().noteActions().deleteFolder(*id);
    }
}

void MainWindowView::cancelDelete()
{
    m_controls.model().setConfirmingDelete(std::nullopt);
}

void MainWindowView::doubleClickStrip(QQuickWindow *window)
{
    if (!window) {
        return;
    }
    switch (TabStrip::doubleClickAction(m_doubleClick)) {
    case TabStrip::DoubleClick::zoom:
        window->setVisibility(window->visibility() == QWindow::Maximized ? QWindow::Windowed : QWindow::Maximized);
        break;
    case TabStrip::DoubleClick::minimize:
        // Goes through minimise() so that a double click also works where no window manager runs.
        minimise(window);
        break;
    case TabStrip::DoubleClick::nothing:
        break;
    }
}

void MainWindowView::beginStripMove(QQuickWindow *window, QPointF pressedAt)
{
    // A leftover from an earlier move is dropped first. When the system takes the move,
    // m_stripMove stays empty and moveStrip() does nothing.
    m_stripMove.reset();
    if (!window || window->startSystemMove()) {
        return;
    }
    m_stripMove = StripMove{pressedAt, window->position()};
}

void MainWindowView::moveStrip(QQuickWindow *window)
{
    if (!window || !m_stripMove) {
        return;
    }
    // The travel is measured on the screen from the press, because positions inside the window
    // shift as it moves. Pressed at (100, 50) with the window at (200, 80), a pointer at (130, 45)
    // gives (30, -5) and puts the window at (230, 75).
    const QPointF moved = QPointF(QCursor::pos(window->screen())) - m_stripMove->pointer;
    window->setPosition(m_stripMove->origin + moved.toPoint());
}

void MainWindowView::endStripMove()
{
    m_stripMove.reset();
}

void MainWindowView::minimise(QQuickWindow *window)
{
    if (!window) {
        return;
    }
    // A function that was set takes precedence; otherwise the platform is asked, at each call, so
    // a window manager that starts or stops later is noticed.
    const bool managed = m_windowManagerRunning ? m_windowManagerRunning() : FloatingWindow::windowManagerRunning();
    if (managed) {
        window->showMinimized();
    } else {
        window->hide();
    }
}

} // namespace vx
