#pragma once

#include "application/menus/menu_item.h"
#include "editor/editor_selection.h"
#include "service/connections.h"
#include "service/folder.h"
#include "service/note.h"
#include "service/pending_invite.h"
#include "service/record_enums.h"
#include "style/appearance_preference.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace vx {

// The sticky whose window is key, as the menus see it.
struct FocusedNote {
    Note note;
    // What the window knows: the list sort its page last reported, and
    // whether it is cross-fading between its collapsed and expanded forms.
    bool hasWindow = true;
    std::optional<ListSort> listSort;
    bool crossfading = false;
};

// Everything the menus read, captured once per evaluation.
struct MenuState {
    bool signedIn = false;
    std::optional<QString> undoableDelete;
    std::optional<FocusedNote> focused;
    // "showAuthorMarks", true when absent.
    bool showAuthorMarks = true;
    AppearancePreference appearance;
    bool canCheckForUpdates = false;

    QList<PendingInvite> invites;
    qsizetype pendingApprovals = 0;
    std::optional<Connections> connections;
    bool hasLastDictation = false;

    // The notes store's folders, its visible notes, and the ids of every
    // note it holds.
    QList<Folder> folders;
    QList<Note> visibleNotes;
    QSet<QString> storedNoteIds;
};

// What the menus can do. An operation that is not there (its subsystem does
// not exist yet) is left empty: its items are disabled in the menu bar and
// absent from the status menu.
struct MenuActions {
    using Plain = std::function<void()>;
    using OnNote = std::function<void(const QString &noteId)>;
    using OnNoteWith = std::function<void(const QString &noteId, const QString &value)>;

    Plain newNote, newBoard, newProject, newMeeting, showPalette, showHome, openMainBoard, undoDelete,
        showShortcuts, signOut, showSignIn, quit, showAllProjects, activate, checkForUpdates, copyLastDictation;
    // Stores the new "showAuthorMarks" and re-applies every open sticky.
    std::function<void(bool show)> setShowAuthorMarks;
    // Stores the preference under "appearance" and applies it.
    std::function<void(AppearancePreference)> chooseAppearance;

    // The id of the focused note now, read again when an action runs.
    std::function<std::optional<QString>()> focusedNoteId;

    OnNote toggleSections, toggleAuthorship, toggleFloating, toggleTranslucent, toggleTemporary, toggleCompactTags,
        toggleHideDone, toggleCollapse, share, openInMainWindow, openPalette, deleteNote, clearSpreadOrigin;
    // key "status" or "person"
    OnNoteWith sortList;
    // a palette key
    OnNoteWith setColor;
    std::function<void(const QString &noteId, EditorFont)> setFont;
    std::function<void(const QString &noteId, TextSize)> setSize;

    std::function<void(const PendingInvite &, bool accept)> answerInvite;
    OnNote openNote;
    // Project ids.
    std::function<void(const QString &projectId)> openProjectSticky, newProjectSticky;

    // Menus that belong to other parts of the application, contributed once
    // they exist; none until then.
    std::function<std::optional<MenuItem>()> aiMenu, voiceMenu;
    // Told when a menu of the application is about to show.
    Plain menusShown;
    // The entry that presents the first pending approval, while any wait.
    std::function<std::optional<MenuItem>()> approvalsEntry;
};

} // namespace vx
