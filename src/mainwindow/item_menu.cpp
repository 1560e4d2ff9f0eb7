/*
 * Builds an item's context menu in two steps: entries() describes it as plain values, and fill()
 * turns those into Qt menu actions. Titles, check marks and enabled states are read from the store
 * and the window model while the list is built, whereas the actions run later and reach both again
 * through the host. They hold the host by reference, so it must outlive them; popup() guards this
 * by tying each action, and the menu itself, to an owner object. Ids and items are captured by
 * value, since the arguments are gone by the time a choice is made.
 */
#include "mainwindow/item_menu.h"

#include "library/item_labels.h"
#include "mainwindow/item_menu_host.h"
#include "mainwindow/main_window_model.h"
#include "mainwindow/renaming.h"
#include "stores/notes_store.h"
#include "style/palette.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace vx::ItemMenu {

namespace {

ItemMenuEntry separator()
{
    ItemMenuEntry entry;
    entry.kind = ItemMenuEntry::Kind::separator;
    return entry;
}

ItemMenuEntry action(QString key, QString title, std::function<void()> run)
{
    ItemMenuEntry entry;
    entry.key = std::move(key);
    entry.title = std::move(title);
    entry.action = std::move(run);
    return entry;
}

ItemMenuEntry toggle(QString key, QString title, bool checked, std::function<void()> run)
{
    // Starts as a plain action and then has its kind replaced, so fill() makes it checkable.
    ItemMenuEntry entry = action(std::move(key), std::move(title), std::move(run));
    entry.kind = ItemMenuEntry::Kind::toggle;
    entry.checked = checked;
    return entry;
}

ItemMenuEntry submenu(QString key, QString title, QList<ItemMenuEntry> children)
{
    ItemMenuEntry entry;
    entry.kind = ItemMenuEntry::Kind::submenu;
    entry.key = std::move(key);
    entry.title = std::move(title);
    entry.children = std::move(children);
    return entry;
}

bool isOwner(const QString &role)
{
    return role == QLatin1String("owner");
}

// "Cor": one entry per paper colour; choosing the checked one sets it again.
ItemMenuEntry colorMenu(ItemMenuHost &host, const QString &noteId)
{
    // The note may be missing from the store; then no colour is checked, but the entries are still
    // listed.
    const std::optional<Note> note = host.noteActions().store().note(noteId);
    QList<ItemMenuEntry> children;
    for (const PaletteColor &color : Palette::all()) {
        // A copy of its own, because the action outlives the loop variable.
        const QString key = color.key;
        children << toggle(QStringLiteral("color:") + key, color.name, note && note->color == key,
                           [&host, noteId, key] { host.noteActions().setColor(noteId, key, false); });
    }
    return submenu(QStringLiteral("color"), QCoreApplication::translate("ItemMenu", "Cor"), children);
}

// "Mover para projeto": every project, the current one disabled, and the way
// out of it.
ItemMenuEntry moveMenu(ItemMenuHost &host, const QString &noteId)
{
    const std::optional<Note> note = host.noteActions().store().note(noteId);
    const std::optional<QString> current = note ? note->folderId : std::nullopt;
    QList<ItemMenuEntry> children;
    for (const Folder &folder : host.noteActions().store().sortedFolders()) {
        const QString folderId = folder.id;
        ItemMenuEntry entry = action(QStringLiteral("move:") + folderId, folder.name,
                                     [&host, noteId, folderId] { host.noteActions().moveNote(noteId, folderId); });
        // Compares a string with an optional: for a note in no project `current` is empty, which
        // differs from every id, so all the projects stay enabled.
        entry.enabled = folderId != current;
        children << entry;
    }
    // The separator comes and goes with the way out, so a note in no project does not end its list
    // with a stray line.
    if (current) {
        children << separator();
        children << action(QStringLiteral("moveOut"), QCoreApplication::translate("ItemMenu", "Tirar do projeto"),
                           [&host, noteId] { host.noteActions().moveNote(noteId, std::nullopt); });
    }
    return submenu(QStringLiteral("move"), QCoreApplication::translate("ItemMenu", "Mover para projeto"), children);
}

void showBoardView(ItemMenuHost &host, BoardView view, const QString &boardId)
{
    // Records the view under the board's id before showing it, so the choice is kept for that
    // board as well as displayed. The callback captures by reference and so must run before
    // editBoardViews() returns.
    host.menuControls().model().editBoardViews([&](QHash<QString, BoardView> &views) { views.insert(boardId, view); });
    host.menuControls().showBoardView(view);
}

void togglePin(ItemMenuHost &host, const TabItem &item)
{
    host.menuControls().model().editPins([&](Pins &pins) {
        // Looks the item up at the time of the choice instead of trusting the menu's label: if the
        // pin changed while the menu was open, the action reverses the state it finds.
        const qsizetype at = pins.items.indexOf(item);
        if (at >= 0) {
            pins.items.removeAt(at);
        } else {
            pins.items.append(item);
        }
        // Saved inside the edit, so that adding and removing are both stored.
        pins.save();
    });
}

// Returns the separator together with the entry, so that a project missing from the store adds
// neither to the menu.
QList<ItemMenuEntry> deleteBlock(ItemMenuHost &host, const TabItem &item)
{
    ItemMenuEntry entry;
    if (item.kind == TabItem::Kind::project) {
        const auto found = host.noteActions().store().folders().constFind(item.id);
        if (found == host.noteActions().store().folders().cend()) {
            return {};
        }
        // The folder as it is now decides, whatever happens before the choice.
        const Folder folder = *found;
        entry = action(QStringLiteral("delete"), isOwner(folder.role) ? QCoreApplication::translate("ItemMenu", "Apagar projeto") : QCoreApplication::translate("ItemMenu", "Sair do projeto"),
                       [&host, folder] {
                           // Deleting or leaving at once goes to the note actions; otherwise only
                           // the folder's id is set in the window model as awaiting confirmation,
                           // and nothing is deleted here.
                           if (projectDelete(folder) == ProjectDelete::now) {
                               host.noteActions().deleteFolder(folder.id);
                           } else {
                               host.menuControls().model().setConfirmingDelete(folder.id);
                           }
                       });
    } else {
        const std::optional<Note> note = host.noteActions().store().note(item.id);
        const QString id = item.id;
        // A note that is not in the store gets the owner's wording; the action is the same for
        // both titles.
        entry = action(QStringLiteral("delete"), !note || isOwner(note->role) ? QCoreApplication::translate("ItemMenu", "Apagar") : QCoreApplication::translate("ItemMenu", "Sair"),
                       [&host, id] { host.noteActions().deleteNote(id); });
    }
    entry.destructive = true;
    return {separator(), entry};
}

} // namespace

// `inTab` tells a tab's own menu from one opened elsewhere, and `row` matters only to the latter.
// The order of the blocks below is the order on screen. A sticky in its tab gets rename (where
// allowed), open loose, share, move and authorship, a separator, copy link and pin, then a
// separator and delete.
QList<ItemMenuEntry> entries(ItemMenuHost &host, const TabItem &item, bool inTab,
                             const std::optional<LibraryRow::ID> &row)
{
    const NotesStore &store = host.noteActions().store();
    MainWindowModel &model = host.menuControls().model();
    const bool sticky = item.kind == TabItem::Kind::sticky;
    const bool board = item.kind == TabItem::Kind::board;
    const bool project = item.kind == TabItem::Kind::project;
    QList<ItemMenuEntry> list;

    if (!inTab) {
        list << action(QStringLiteral("newTab"), QCoreApplication::translate("ItemMenu", "Abrir em aba nova"), [&host, item] { host.menuControls().openInNewTab(item); });
    }
    if (Renaming::allowed(item, store)) {
        // Renaming from a tab clears the row even if one was passed, so that no library row is
        // marked as the place being edited.
        const std::optional<LibraryRow::ID> renamingRow = inTab ? std::nullopt : row;
        list << action(QStringLiteral("rename"), QCoreApplication::translate("ItemMenu", "Renomear"), [&model, item, renamingRow] {
            // The row is set before the item, so it is already in place when the renaming begins.
            model.setRenamingRow(renamingRow);
            model.setRenaming(item);
        });
    }
    if (sticky) {
        const QString id = item.id;
        list << action(QStringLiteral("openLoose"), ItemLabels::openLoose(), [&host, id] { host.openLoose(id); });
    }
    ItemMenuEntry share = action(QStringLiteral("share"), QCoreApplication::translate("ItemMenu", "Compartilhar…"), [&host, item, inTab] {
        // Outside a tab the item is first brought into the active tab, and only then marked as
        // being shared.
        if (!inTab) {
            host.menuControls().showInActiveTab(item);
        }
        host.menuControls().model().setSharing(item);
    });
    // Without sharing the entry stays in the list, disabled, so the menu keeps its shape.
    share.enabled = host.sharingAvailable();
    list << share;
    if (board && inTab && host.noteActions().isMainBoard(item.id)) {
        // A board with no recorded view counts as showing the map, so exactly that entry is
        // checked until another choice is stored.
        const BoardView view = model.boardViews().value(item.id, BoardView::map);
        const QString id = item.id;
        list << separator();
        list << toggle(QStringLiteral("map"), QCoreApplication::translate("ItemMenu", "Mapa"), view == BoardView::map,
                       [&host, id] { showBoardView(host, BoardView::map, id); });
        list << toggle(QStringLiteral("graph"), QCoreApplication::translate("ItemMenu", "Grafo"), view == BoardView::graph,
                       [&host, id] { showBoardView(host, BoardView::graph, id); });
    }
    if (board && inTab) {
        list << separator();
        list << action(QStringLiteral("export"), QCoreApplication::translate("ItemMenu", "Exportar…"),
                       [&host] { host.menuControls().runBoardCommand(BoardCommand::exportBoard); });
        list << action(QStringLiteral("organize"), QCoreApplication::translate("ItemMenu", "Organizar"),
                       [&host] { host.menuControls().runBoardCommand(BoardCommand::organize); });
        list << action(QStringLiteral("mobbin"), QCoreApplication::translate("ItemMenu", "Mobbin"), [&host] { host.menuControls().runBoardCommand(BoardCommand::mobbin); });
    }
    if (sticky && !inTab) {
        list << colorMenu(host, item.id);
    }
    if (sticky || board) {
        list << moveMenu(host, item.id);
    }
    if (project && !inTab) {
        const auto folder = store.folders().constFind(item.id);
        // A project's colour is that of its mother note, so the menu edits that note and not the
        // folder. The checks run left to right: the folder is known, it names a mother note, and
        // the note is in the store; without one of them the colour menu is left out.
        if (folder != store.folders().cend() && folder->motherNoteId && store.note(*folder->motherNoteId)) {
            list << colorMenu(host, *folder->motherNoteId);
        }
    }
    if (sticky && inTab) {
        // The open state is kept by tab id, not by item, and is read for the active tab.
        const bool open = model.authorshipOpen().contains(model.tabs().active().id);
        list << toggle(QStringLiteral("authorship"), ItemLabels::authorship(), open,
                       [&host] { host.menuControls().toggleAuthorship(); });
    }
    list << separator();
    if (sticky || board) {
        // Made now and captured as text, so the action needs nothing more from the item.
        const QString text = link(item);
        list << action(QStringLiteral("copyLink"), QCoreApplication::translate("ItemMenu", "Copiar link"), [&host, text] { host.noteActions().copyText(text); });
    }
    list << action(QStringLiteral("pin"), model.pins().items.contains(item) ? QCoreApplication::translate("ItemMenu", "Desafixar") : QCoreApplication::translate("ItemMenu", "Fixar"),
                   [&host, item] { togglePin(host, item); });
    list << deleteBlock(host, item);
    return list;
}

ProjectDelete projectDelete(const Folder &folder)
{
    // Someone who is not the owner only leaves, so no confirmation is asked however many members
    // there are. For an owner, one listed member and no invites means now; one member with one
    // open invite, or two members, means confirm.
    if (!isOwner(folder.role) || (folder.members.size() < 2 && folder.invites.isEmpty())) {
        return ProjectDelete::now;
    }
    return ProjectDelete::confirm;
}

QString link(const TabItem &item)
{
    // A project has no link, and entries() offers the copy only for stickies and boards.
    if (item.kind == TabItem::Kind::project) {
        return {};
    }
    return QStringLiteral("vellumix://") + item.kindName() + QLatin1Char('/') + item.id;
}

// Adds to `menu` in list order and calls itself for submenus, so nesting may go to any depth. The
// keys become object names, which lets an action be found without its translated title.
void fill(QMenu &menu, const QList<ItemMenuEntry> &entries)
{
    for (const ItemMenuEntry &entry : entries) {
        // A single "&" would mark a shortcut letter and vanish.
        QString title = entry.title;
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        switch (entry.kind) {
        case ItemMenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case ItemMenuEntry::Kind::submenu: {
            QMenu *submenu = menu.addMenu(title);
            submenu->setObjectName(entry.key);
            // The submenu's line in its parent is a separate action: it gets the key too, and it
            // is what enables or disables the submenu.
            submenu->menuAction()->setObjectName(entry.key);
            submenu->menuAction()->setEnabled(entry.enabled);
            fill(*submenu, entry.children);
            break;
        }
        case ItemMenuEntry::Kind::action:
        case ItemMenuEntry::Kind::toggle: {
            QAction *action = menu.addAction(title);
            action->setObjectName(entry.key);
            action->setEnabled(entry.enabled);
            if (entry.kind == ItemMenuEntry::Kind::toggle) {
                // Must come before setChecked(), which has no effect on an action that is not
                // checkable.
                action->setCheckable(true);
                action->setChecked(entry.checked);
            }
            // An entry without a function is shown but does nothing; calling an empty
            // std::function would throw.
            if (entry.action) {
                // Keeps its own copy of the function, so the list of entries may go away while the
                // menu is open.
                QObject::connect(action, &QAction::triggered, action, [run = entry.action] { run(); });
            }
            break;
        }
        }
    }
}

namespace {

// Each action, its submenus' too, runs only while `owner` is there.
QList<ItemMenuEntry> whileThere(QList<ItemMenuEntry> entries, const QPointer<QObject> &owner)
{
    for (ItemMenuEntry &entry : entries) {
        if (entry.action) {
            // The old function is moved into the wrapper before the wrapper takes its place. The
            // weak pointer is copied in and turns null when the owner is destroyed, which makes a
            // late choice do nothing.
            entry.action = [owner, run = std::move(entry.action)] {
                if (owner) {
                    run();
                }
            };
        }
        entry.children = whileThere(std::move(entry.children), owner);
    }
    return entries;
}

} // namespace

// Returns while the menu is still open, so the menu lives on the heap and deletes itself on
// closing. `owner` must not be null: the guard around each action would then keep all of them from
// running.
void popup(const QList<ItemMenuEntry> &entries, QPoint screenPoint, QObject *owner)
{
    auto *menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("itemMenu"));
    fill(*menu, whileThere(entries, owner));
    // Closes the menu as soon as its owner goes, so that it does not stay on screen with entries
    // that no longer act.
    QObject::connect(owner, &QObject::destroyed, menu, &QMenu::close);
    menu->popup(screenPoint);
}

} // namespace vx::ItemMenu
