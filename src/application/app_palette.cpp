/*
 * Builds the command palette's entries from the notes store and carries out the choices made in
 * it. Each showing works on a snapshot: showPalette collects the catalogue and the recents, adds a
 * content search when a client exists, and hands the finished model to the palette controller. The
 * model's callbacks lead back to open, itemAction and the main window, through a guarded pointer
 * because they may run after this object has gone. The main window's controller is looked up at
 * each use, since there may be none.
 */
#include "application/app_palette.h"

#include "application/app_main_window.h"
#include "application/app_model.h"
#include "desk/window_manager.h"
#include "library/library_tree.h"
#include "mainwindow/item_menu.h"
#include "mainwindow/main_window_controller.h"
#include "platform/app_config.h"
#include "platform/logging.h"
#include "platform/spawn.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

namespace vx {

AppPalette::AppPalette(AppModel &model, WindowManager &windows, AppMainWindow &mainWindow, QQmlEngine &engine,
                       QObject *parent)
    : QObject(parent), m_model(model), m_windows(windows), m_mainWindow(mainWindow), m_controller(engine)
{
    // Signing out closes every window, the palette among them.
    connect(&model.session(), &Session::tokenChanged, this, [this] {
        // A token change that leaves a token in place, unlike a sign-out, keeps the palette open.
        if (!m_model.session().token()) {
            close();
        }
    });
}

QList<PaletteEntry> AppPalette::catalog() const
{
    const NotesStore &store = m_model.store();
    QList<PaletteEntry> out;
    for (const Folder &folder : store.folders()) {
        out.append({folder.name, std::nullopt, PaletteEntry::Target::of(TabItem::project(folder.id)), std::nullopt,
                    std::nullopt});
    }
    // Computed once from all folders, so that the loop only needs a set lookup for each note.
    const QSet<QString> hidden = LibraryTree::hiddenNotes(store.folders().values());
    for (const Note &note : store.visible()) {
        if (hidden.contains(note.id)) {
            continue;
        }
        const bool board = note.kind == NoteKind::board;
        std::optional<QString> context;
        if (note.folderId) {
            const auto folder = store.folders().constFind(*note.folderId);
            // A note may name a folder that the store does not hold; it is still listed, only
            // without a context line.
            if (folder != store.folders().cend()) {
                context = folder->name;
            }
        }
        // Only a sticky passes its colour on; a board's entry carries none.
        out.append({LibraryTree::title(note), context,
                    PaletteEntry::Target::of(board ? TabItem::board(note.id) : TabItem::sticky(note.id)),
                    board ? std::nullopt : std::optional<QString>(note.color), std::nullopt});
    }
    return out;
}

QList<TabItem> AppPalette::recents() const
{
    QList<Note> viewed;
    for (const Note &note : m_model.store().visible()) {
        if (note.viewedAt) {
            viewed.append(note);
        }
    }
    // Dereferencing is sound here because the loop above kept only notes with a viewedAt. The sort
    // is stable, so notes viewed at the same moment stay in the store's order.
    std::stable_sort(viewed.begin(), viewed.end(),
                     [](const Note &l, const Note &r) { return *l.viewedAt > *r.viewedAt; });
    QList<TabItem> out;
    // first() must not be asked for more than the list holds: 5 viewed notes give 5 tabs, 40 give
    // 16.
    for (const Note &note : viewed.first(std::min<qsizetype>(viewed.size(), kRecentLimit))) {
        out.append(note.kind == NoteKind::board ? TabItem::board(note.id) : TabItem::sticky(note.id));
    }
    return out;
}

void AppPalette::showPalette(CommandPaletteModel::Mode mode, QWindow *over,
                             std::function<void(std::optional<QString>)> pick)
{
    // The callback is answered even when nothing shows, so a caller waiting for a pick is not left
    // hanging.
    if (!m_model.session().token()) {
        if (pick) {
            pick(std::nullopt);
        }
        return;
    }
    QWindow *anchor = over ? over : QGuiApplication::focusWindow();
    MainWindowController *main = m_mainWindow.controller();
    // The search narrows to the active tab only when the palette opens over the main window
    // itself. Over a sticky's window, or with no main window or no focused window, it covers
    // everything.
    const bool overMain = main && main->window() && anchor && main->window()->window() == anchor;
    const SearchScope scope = overMain ? main->searchScope() : SearchScope::all();

    QList<PaletteEntry> entries = catalog();
    // A link can point at a sticky only, so projects, boards and plain actions leave the catalogue
    // in this mode.
    if (mode == CommandPaletteModel::Mode::link) {
        entries.removeIf([](const PaletteEntry &entry) { return !entry.target.isSticky(); });
    }
    std::shared_ptr<SearchClient> client = m_windows.searchClient();
    ContentSearch *search = nullptr;
    if (client) {
        // The clock belongs to the application model. The empty deleter lets it travel as a shared
        // pointer without being destroyed when the search lets go of it.
        std::shared_ptr<Clock> clock(&m_model.clock(), [](Clock *) {});
        search = new ContentSearch(client, clock);
    }
    auto model = std::make_unique<CommandPaletteModel>(mode, entries, recents(), search, scope);
    // Ties the search's lifetime to the model, which has used it since construction; from here
    // nothing else has to delete it.
    if (search) {
        search->setParent(model.get());
    }
    QPointer<AppPalette> self(this);
    model->onOpen = [self](const PaletteEntry::Target &target, CommandPaletteModel::OpenHow how) {
        if (self) {
            self->open(target, how);
        }
    };
    model->onItemAction = [self](const TabItem &item, PaletteItemAction action) {
        if (self) {
            self->itemAction(item, action);
        }
    };
    model->isPinned = [self](const TabItem &item) {
        MainWindowController *main = self ? self->m_mainWindow.controller() : nullptr;
        return main && main->model().pins().items.contains(item);
    };
    model->onPick = std::move(pick);
    model->onScrollToBlock = [self](const QString &sticky, const QString &block) {
        if (MainWindowController *main = self ? self->m_mainWindow.controller() : nullptr) {
            main->scrollActive(sticky, block);
        }
    };
    m_controller.show(std::move(model), anchor);
}

void AppPalette::open(const PaletteEntry::Target &target, CommandPaletteModel::OpenHow how)
{
    using How = CommandPaletteModel::OpenHow;
    // Targets that are no item stand for an action and end here; below this block target.item can
    // be relied on.
    if (!target.isItem()) {
        switch (target.action) {
        case PaletteAction::newSticky:
            m_model.newNote(std::nullopt);
            break;
        case PaletteAction::newBoard:
            m_model.newBoard();
            break;
        case PaletteAction::newProject:
            newProject();
            break;
        case PaletteAction::captures: {
            QUrl url = AppConfig::apiBase();
            QString path = url.path();
            // Keeps the base path whole whether or not it ends in a slash: "/api" and "/api/" both
            // become "/api/captures/view".
            if (!path.endsWith(u'/')) {
                path += u'/';
            }
            url.setPath(path + QStringLiteral("captures/view"));
            QDesktopServices::openUrl(url);
            break;
        }
        case PaletteAction::teamMap:
            m_model.openMainBoard();
            break;
        }
        return;
    }
    const TabItem &item = target.item;
    // Projects leave before markViewed, which takes a note's id.
    if (item.kind == TabItem::Kind::project) {
        m_windows.openInMain(item, how == How::newTab);
        return;
    }
    // Only a sticky can open loose. A board asked for that way falls through and opens in the main
    // window's active tab, because `how` is then not newTab.
    if (item.kind == TabItem::Kind::sticky && how == How::loose) {
        m_model.openNote(item.id, false);
        return;
    }
    m_model.store().markViewed(item.id, m_model.clock().wallMillis());
    m_windows.openInMain(item, how == How::newTab);
}

void AppPalette::itemAction(const TabItem &item, PaletteItemAction action)
{
    switch (action) {
    case PaletteItemAction::openInNewTab:
    case PaletteItemAction::openLoose:
        return;
    case PaletteItemAction::pin:
    case PaletteItemAction::unpin:
        // The main window is brought up first, as the pins are edited through its controller; the
        // controller is still checked for null.
        m_windows.showMain(std::nullopt);
        if (MainWindowController *main = m_mainWindow.controller()) {
            main->model().editPins([&item](Pins &pins) {
                // One toggle serves both actions: removeOne answers false when the item was not
                // pinned, and only then is it appended. The outcome follows the list as it stands
                // now.
                if (!pins.items.removeOne(item)) {
                    pins.items.append(item);
                }
                pins.save();
            });
        }
        return;
    case PaletteItemAction::copyLink:
        // The same link as the item menu's "Copiar link"; none for a project.
        if (const QString link = ItemMenu::link(item); !link.isEmpty()) {
            m_model.copyText(link);
        }
        return;
    }
}

void AppPalette::newProject()
{
    QPointer<AppPalette> self(this);
    spawn(lcApp(), "novo projeto", [self]() -> QCoro::Task<> {
        if (!self) {
            co_return;
        }
        const std::optional<QString> id = co_await self->m_model.createProject();
        // No id means the creation failed, which createProject has already passed on as a folder
        // error. The palette may also have gone during the wait, so `self` is tested again before
        // use.
        if (!id || !self) {
            co_return;
        }
        self->m_windows.openInMain(TabItem::project(*id), false);
        // The new project is opened first; its tree entry is then expanded and put into renaming,
        // so the user can replace the generated name at once.
        if (MainWindowController *main = self->m_mainWindow.controller()) {
            main->model().editExpanded([&id](QSet<QString> &keys) { keys.insert(*id); });
            main->model().setRenaming(TabItem::project(*id));
        }
    });
}

} // namespace vx
