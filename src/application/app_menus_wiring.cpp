/*
 * Connects the application menus to the model in both directions. The menus pull their state
 * through readState and send commands through the actions, while changes of the session,
 * connections, notes and folders only tell the menus that something changed. The callbacks hold
 * plain pointers to the model, so it must outlive their use.
 */
#include "application/app_menus_wiring.h"

#include "application/app_model.h"
#include "application/application_menus.h"
#include "platform/logging.h"
#include "platform/spawn.h"

namespace vx {

void wireMenus(ApplicationMenus &menus, AppModel &model)
{
    AppModel *app = &model;
    menus.readState = [app](MenuState &state) {
        state.signedIn = app->session().token().has_value();
        if (std::optional<Note> note = app->focusedNote()) {
            FocusedNote focused;
            // Read before the note is moved out on the next line, as it needs the id.
            focused.hasWindow = app->seams().windows->hasStickyWindow(note->id);
            focused.note = std::move(*note);
            state.focused = std::move(focused);
        }
        state.connections = app->connections();
        state.folders = app->store().folders().values();
        state.visibleNotes = app->store().visible();
        const QStringList ids = app->store().notes().keys();
        state.storedNoteIds = QSet<QString>(ids.begin(), ids.end());
    };
    menus.syncWindows = [app] { app->seams().windows->sync(); };

    MenuActions &actions = menus.actions();
    actions.newNote = [app] { app->newNote(); };
    actions.newBoard = [app] { app->newBoard(); };
    actions.showHome = [app] { app->showHome(); };
    actions.openMainBoard = [app] { app->openMainBoard(); };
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
    actions.openProjectSticky = [app](const QString &projectId) {
        // openProjectSticky() is a coroutine and a menu action returns nothing, so it is spawned;
        // the id is copied because the action's reference ends with the call.
        spawn(lcApp(), "abrir o projeto", [app, projectId] { return app->openProjectSticky(projectId); });
    };

    const auto changed = [&menus] { menus.notifyChanged(); };
    // The menus are the receiver, so these connections end with them.
    QObject::connect(&model.session(), &Session::tokenChanged, &menus, changed);
    QObject::connect(&model, &AppModel::connectionsChanged, &menus, changed);
    QObject::connect(&model.store(), &NotesStore::notesChanged, &menus, changed);
    QObject::connect(&model.store(), &NotesStore::foldersChanged, &menus, changed);
}

} // namespace vx
