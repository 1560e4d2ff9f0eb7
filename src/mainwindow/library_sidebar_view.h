#pragma once

#include "library/library_row.h"
#include "mainwindow/item_menu.h"
#include "mainwindow/library_rows_model.h"
#include "mainwindow/search_hits_model.h"
#include "mainwindow/open_flags.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQuickItem;

namespace vx {

class ContentSearch;
class LibraryPort;
class MainFramePort;

// The library sidebar's view model: the mode segments and the new-sticky
// button, the files pane (scope toggle, pinned section, tree, loose drop
// zone) with the outline refresh of its open projects, the search pane, the
// pinned pane and the footer. Every rule of what shows when lives here; the
// views lay out and bind.
class LibrarySidebarView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window's view model")
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(QStringList modeSymbols READ modeSymbols CONSTANT)
    Q_PROPERTY(vx::LibraryRowsModel *files READ files CONSTANT)
    Q_PROPERTY(vx::LibraryRowsModel *searchRows READ searchRows CONSTANT)
    Q_PROPERTY(vx::SearchHitsModel *hits READ hits CONSTANT)
    Q_PROPERTY(vx::LibraryRowsModel *pinned READ pinned CONSTANT)
    Q_PROPERTY(bool scopeShown READ scopeShown NOTIFY changed)
    Q_PROPERTY(bool scoped READ scoped NOTIFY changed)
    Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY changed)
    // The files pane's invitations: a list model whose rows the invitation
    // row view shows, and their number; none and 0 until invitations exist.
    Q_PROPERTY(QAbstractItemModel *invites READ invites NOTIFY invitesChanged)
    Q_PROPERTY(int inviteCount READ inviteCount NOTIFY invitesChanged)
    // The views of one invitation (a row of `invites`) and of their count
    // (the heading's badge, given `count`), from the views that own them.
    Q_PROPERTY(QQmlComponent *inviteRow READ inviteRow NOTIFY invitesChanged)
    Q_PROPERTY(QQmlComponent *inviteBadge READ inviteBadge NOTIFY invitesChanged)
    Q_PROPERTY(QString query READ query NOTIFY searchChanged)
    Q_PROPERTY(bool remoteShown READ remoteShown NOTIFY searchChanged)
    Q_PROPERTY(bool offlineNote READ offlineNote NOTIFY searchChanged)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY searchChanged)
    // Says where a search limited to the active tab's board or project looks;
    // empty while it looks everywhere.
    Q_PROPERTY(QString scopeNote READ scopeNote NOTIFY searchChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY changed)
    Q_PROPERTY(bool helpEnabled READ helpEnabled CONSTANT)
    Q_PROPERTY(bool settingsEnabled READ settingsEnabled CONSTANT)

public:
    LibrarySidebarView(MainFramePort &frame, LibraryPort &port, QObject *parent = nullptr);
    ~LibrarySidebarView() override;

    int mode() const;
    static QStringList modeLabels();
    static QStringList modeSymbols();
    LibraryRowsModel *files() { return &m_files; }
    LibraryRowsModel *searchRows() { return &m_searchRows; }
    SearchHitsModel *hits() { return &m_hits; }
    LibraryRowsModel *pinned() { return &m_pinned; }
    bool scopeShown() const { return m_focusedName.has_value(); }
    bool scoped() const { return m_scoped; }
    QString scopeLabel() const;
    QAbstractItemModel *invites() const { return m_invites; }
    int inviteCount() const { return m_invites ? m_invites->rowCount() : 0; }
    // Where the invitations' rows come from, once they exist.
    void setInvites(QAbstractItemModel *invites);
    QQmlComponent *inviteRow() const { return m_inviteRow; }
    QQmlComponent *inviteBadge() const { return m_inviteBadge; }
    void setInviteViews(QQmlComponent *row, QQmlComponent *badge);
    QString query() const;
    bool remoteShown() const { return m_remoteShown; }
    bool offlineNote() const { return m_offlineNote; }
    bool nothingFound() const { return m_nothingFound; }
    QString scopeNote() const { return m_scopeNote; }
    QString userName() const;
    QString userEmail() const;
    bool helpEnabled() const;
    bool settingsEnabled() const;

    // Whether the main window shows the sidebar now: the outlines of the open
    // projects are kept fresh only while the files pane is on screen.
    void setShown(bool shown);
    // Reads the store, the window's model and the controller again.
    void refresh();

    // --- Header and footer ---------------------------------------------------
    Q_INVOKABLE void setMode(int mode);
    Q_INVOKABLE void newNote();
    Q_INVOKABLE void toggleScope();
    Q_INVOKABLE void signOut();
    // The account menu at a point of the screen: the e-mail address while
    // signed in, then "Sair da conta".
    Q_INVOKABLE void showAccountMenu(double screenX, double screenY);
    QList<ItemMenuEntry> accountMenu();
    Q_INVOKABLE void help();
    Q_INVOKABLE void settings();

    // --- Rows ------------------------------------------------------------------
    // A click on a row of a list, with the modifier keys held then.
    Q_INVOKABLE void click(vx::LibraryRowsModel *list, int index, int modifiers);
    Q_INVOKABLE void toggle(vx::LibraryRowsModel *list, int index);
    // The row's context menu as a native menu at a point of the screen.
    Q_INVOKABLE void showMenu(vx::LibraryRowsModel *list, int index, double screenX, double screenY);
    Q_INVOKABLE QString renameInitial(vx::LibraryRowsModel *list, int index) const;
    Q_INVOKABLE void commitRename(vx::LibraryRowsModel *list, int index, const QString &text);
    Q_INVOKABLE void cancelRename();
    // A sticky or board (its note id as UTF-8) dropped onto a project row or,
    // with an empty project, onto the loose zone: whether it was taken.
    Q_INVOKABLE bool dropNote(const QByteArray &data, const QString &project);
    // Lays the item's tear-off area over `slot`; false where there is none.
    Q_INVOKABLE bool attachTearOff(QQuickItem *slot, const QString &itemKey);

    // --- Search pane -----------------------------------------------------------
    Q_INVOKABLE void setQuery(const QString &query);
    Q_INVOKABLE void openHit(int index, int modifiers);
    // Return in the field: the first row listed.
    Q_INVOKABLE void openFirst();
    // The search looks everywhere, not only in the active tab's board or
    // project, until another tab's item is shown.
    Q_INVOKABLE void searchEverywhere();

    // --- Pinned pane -----------------------------------------------------------
    // The row at `from` goes before the row at `to` (the count: last), both
    // as listed before the move.
    Q_INVOKABLE void movePin(int from, int to);

    // The entries of a row's context menu (item rows: the item's menu).
    QList<ItemMenuEntry> menuEntries(const LibraryRow &row);
    // Deletes an aggregate sticky of the project it is listed under, after
    // asking, then reloads that project's outline whatever happened.
    void deleteAggregate(const LibraryRow &row);

signals:
    void changed();
    void searchChanged();
    void invitesChanged();

private:
    void readFiles();
    void readSearch();
    void readPinned();
    void readOutlines();
    // Asks the service search for the query in the active tab's scope.
    void searchNow();
    std::optional<TabItem> activeItem() const;
    // Where the service search looks: the active tab's scope, or everywhere.
    SearchScope searchScope() const;
    void watchSearch();

    MainFramePort &m_frame;
    LibraryPort &m_port;
    LibraryRowsModel m_files;
    LibraryRowsModel m_searchRows;
    SearchHitsModel m_hits;
    LibraryRowsModel m_pinned;
    QPointer<QAbstractItemModel> m_invites;
    QPointer<QQmlComponent> m_inviteRow;
    QPointer<QQmlComponent> m_inviteBadge;
    QPointer<ContentSearch> m_search;
    bool m_shown = false;
    bool m_scoped = false;
    std::optional<QString> m_focusedName;
    std::optional<TabItem> m_searchedItem;
    bool m_remoteShown = false;
    bool m_offlineNote = false;
    bool m_nothingFound = false;
    bool m_everywhere = false;
    QString m_scopeNote;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
