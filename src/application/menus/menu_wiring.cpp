/*
 * Connects the menus to the application model in both directions. `readState` copies the model's
 * values into a fresh state, the stored actions call back into the model when an item is chosen,
 * and the model's change signals make the menus evaluate again. The closures hold a plain pointer
 * to the model, so it must outlive every use of them. `focusLastUsedNote` then redirects a state
 * and its actions to another note for the main window's menu.
 */
#include "application/menus/menu_wiring.h"

#include "application/app_model.h"
#include "application/menus/application_menus.h"
#include "notewindow/key_hold.h"
#include "platform/logging.h"
#include "platform/spawn.h"

namespace vx {

namespace {

// Turns an optional note into what the menus need to know about it; no note gives no focus. The
// list sort and the cross-fading flag keep their defaults here.
std::optional<FocusedNote> focusedOn(const AppModel &app, std::optional<Note> note)
{
    if (!note) {
        return std::nullopt;
    }
    FocusedNote focused;
    // Must come before the next line, which moves the note and its id away.
    focused.hasWindow = app.seams().windows->hasStickyWindow(note->id);
    focused.note = std::move(*note);
    return focused;
}

} // namespace

// Overwrites the focused note and its id lookup in the objects passed in and leaves the rest
// alone. Given the actions that `wireMenus` filled, it would redirect the note items of every menu
// built from them, so a caller that wants both needs a copy.
void focusLastUsedNote(MenuState &state, MenuActions &actions, AppModel &model,
                       const std::optional<QString> &activeTabNote)
{
    AppModel *app = &model;
    state.focused = focusedOn(model, model.lastUsedNote(activeTabNote));
    // Captures the tab's note by value, because the item may be chosen after the caller's
    // reference is gone. The lookup runs again at that moment, so the id can differ from the note
    // the state was built with, or be absent.
    actions.focusedNoteId = [app, activeTabNote]() -> std::optional<QString> {
        if (std::optional<Note> note = app->lastUsedNote(activeTabNote)) {
            return note->id;
        }
        return std::nullopt;
    };
}

void wireMenus(ApplicationMenus &menus, AppModel &model)
{
    AppModel *app = &model;
    // Fills only the fields named here. The others, such as the appearance, the pending approvals
    // and the update check, keep the values the state arrives with.
    menus.readState = [app](MenuState &state) {
        state.signedIn = app->session().token().has_value();
        state.focused = focusedOn(*app, app->focusedNote());
        state.connections = app->connections();
        state.invites = app->seams().invites->pending();
        state.folders = app->store().folders().values();
        state.visibleNotes = app->store().visible();
        // Kept in a named list because `begin()` and `end()` below must belong to the same
        // container; calling `keys()` twice would give iterators of two different lists.
        const QStringList ids = app->store().notes().keys();
        state.storedNoteIds = QSet<QString>(ids.begin(), ids.end());
        state.undoableDelete = app->undoableDelete();
        state.hasLastDictation = !app->dictationHistory().entries().isEmpty();
    };
    menus.syncWindows = [app] { app->seams().windows->sync(); };

    MenuActions &actions = menus.actions();
    // Items whose window this application does not have yet are left
    // without an action: disabled in the menu bar, absent from the status menu.
    const WindowManagerPort &windows = *app->seams().windows;
    actions.newNote = [app] {
        // What is typed right after Ctrl+N is for the new sticky, also while
        // its window is still being made.
        if (app->session().token().has_value()) {
            // Starts before the note is created, so that keys pressed in between are held too.
            // Signed out, no hold is started, though `newNote` is still called.
            KeyHold::holdForNextSticky();
        }
        app->newNote();
    };
    // Asked once, while wiring: an action left empty here stays empty even if the window manager's
    // answer changes later.
    if (windows.canShowBoards()) {
        actions.newBoard = [app] { app->newBoard(); };
        actions.openMainBoard = [app] { app->openMainBoard(); };
    }
    if (windows.canShowMain()) {
        actions.showHome = [app] { app->showHome(); };
        actions.showAllProjects = [app] { app->showAllProjects(); };
    }
    if (app->seams().meeting->available()) {
        actions.newMeeting = [app] { app->seams().meeting->openMeeting(MeetTarget::newMeeting()); };
    }
    actions.signOut = [app] { app->signOut(); };
    actions.showSignIn = [app] { app->seams().signIn->showSignIn(); };
    actions.activate = [app] { app->seams().windows->activate(); };
    actions.focusedNoteId = [app]() -> std::optional<QString> {
        if (std::optional<Note> note = app->focusedNote()) {
            return note->id;
        }
        return std::nullopt;
    };
    actions.openNote = [app](const QString &id) { app->openNote(id, false); };
    actions.undoDelete = [app] { app->undoDelete(); };
    actions.answerInvite = [app](const PendingInvite &invite, bool accept) { app->answerInvite(invite, accept); };
    actions.copyLastDictation = [app] { app->copyLastDictation(); };
    // The new value is stored first, so that the windows find it when `sync` goes over them.
    actions.setShowAuthorMarks = [app](bool show) {
        app->defaults().setBool(QLatin1String(ApplicationMenus::kShowAuthorMarksKey), show);
        app->seams().windows->sync();
    };

    // The note operations, each on the note the menu was opened for.
    const auto onNote = [app](void (AppModel::*operation)(const QString &)) {
        // Captures the member pointer and the model by value, since the returned closure outlives
        // this call. It fits only operations that take just the note id; those needing more
        // arguments have their own lambdas.
        return [app, operation](const QString &id) { (app->*operation)(id); };
    };
    actions.toggleSections = onNote(&AppModel::toggleSections);
    actions.toggleAuthorship = onNote(&AppModel::toggleAuthorship);
    actions.toggleFloating = onNote(&AppModel::toggleFloating);
    actions.toggleTranslucent = onNote(&AppModel::toggleTranslucent);
    actions.toggleTemporary = onNote(&AppModel::toggleTemporary);
    actions.toggleCompactTags = onNote(&AppModel::toggleCompactTags);
    actions.toggleHideDone = onNote(&AppModel::toggleHideDone);
    actions.toggleCollapse = onNote(&AppModel::toggleCollapse);
    actions.openPalette = onNote(&AppModel::openPalette);
    actions.clearSpreadOrigin = [app](const QString &id) { app->clearSpreadOrigin(id); };
    actions.share = onNote(&AppModel::share);
    if (windows.canShowMain()) {
        actions.openInMainWindow = onNote(&AppModel::openInMainWindow);
    }
    actions.deleteNote = onNote(&AppModel::deleteNote);
    actions.sortList = [app](const QString &id, const QString &key) { app->sortList(id, key); };
    actions.setColor = [app](const QString &id, const QString &color) { app->setColor(id, color, false); };
    actions.setFont = [app](const QString &id, EditorFont font) { app->setFont(id, font); };
    actions.setSize = [app](const QString &id, TextSize size) { app->setSize(id, size); };
    actions.openProjectSticky = [app](const QString &projectId) {
        // The inner lambda copies the id, because the outer parameter is a reference that may be
        // gone before the spawned task finishes.
        spawn(lcApp(), "abrir o projeto", [app, projectId] { return app->openProjectSticky(projectId); });
    };
    actions.newProjectSticky = [app](const QString &projectId) {
        spawn(lcApp(), "sticky no projeto", [app, projectId] { return app->newProjectSticky(projectId); });
    };
    // The new project opens in the main window where there is one; else it
    // shows among the projects of the status menu.
    actions.newProject = [app] {
        spawn(lcApp(), "novo projeto", [app]() -> QCoro::Task<> {
            const std::optional<QString> id = co_await app->createProject();
            // Creating a project may yield no id, and then nothing is opened. The main window is
            // asked for here, after the wait, rather than while wiring, so the answer is current
            // when the project exists.
            if (id && app->seams().windows->canShowMain()) {
                app->seams().windows->openInMain(TabItem::project(*id), false);
            }
        });
    };

    // One handler serves every source below, so any change leads to a whole new evaluation rather
    // than an update of single items.
    const auto changed = [&menus] { menus.notifyChanged(); };
    app->seams().invites->onChanged = changed;
    // Passing the menus as the context object ends these connections when the menus are destroyed,
    // so the handler's reference to them is not used afterwards through a signal.
    QObject::connect(&model.session(), &Session::tokenChanged, &menus, changed);
    QObject::connect(&model, &AppModel::connectionsChanged, &menus, changed);
    QObject::connect(&model, &AppModel::undoableDeleteChanged, &menus, changed);
    QObject::connect(&model.store(), &NotesStore::notesChanged, &menus, changed);
    QObject::connect(&model.store(), &NotesStore::foldersChanged, &menus, changed);
    QObject::connect(&model.dictationHistory(), &DictationHistory::entriesChanged, &menus, changed);
}

} // namespace vx
