#pragma once

#include "editor/theme.h"
#include "notewindow/drop_targets.h"
#include "notewindow/note_view_model.h"
#include "notewindow/sticky_chrome.h"
#include "notewindow/sticky_menu.h"
#include "notewindow/window_snap.h"
#include "platform/geometry.h"
#include "service/note.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

class NoteDragTracker;
class RecentColors;

// What a sticky window asks of the application: the notes store's copy of
// its note, the note's operations, the settings it shows and the commands of
// its menu. The application implements it once; it outlives every window.
class NoteWindowApp {
public:
    virtual ~NoteWindowApp() = default;

    // The notes store's copy of a note; none when the store has no such note.
    virtual std::optional<Note> note(const QString &id) const = 0;
    virtual void updateLayout(const QString &id, const Layout &layout) = 0;
    virtual void closeNote(const QString &id) = 0;
    virtual void undoDelete(const QString &id) = 0;
    virtual void toggleCollapse(const QString &id) = 0;
    // Flips the note's layout flag `floating` (creating the layout if needed).
    virtual void toggleFloating(const QString &id) = 0;
    // A title-bar corner button: asks the note's page to show or hide that side pane.
    virtual void toggleSide(const QString &id, StickyChrome::Corner corner) = 0;
    // The persisted author marks switch ("showAuthorMarks", true when unset),
    // its writer, and the re-theming of every open sticky after a change.
    virtual bool showMarks() const = 0;
    virtual void setShowMarks(bool shown) = 0;
    virtual void reconcile() = 0;
    // The project whose sticky this note is, if any, and its refresh.
    virtual std::optional<StickyProject> project(const QString &id) const = 0;
    virtual void refreshProject(const QString &folderId) = 0;
    // Whether a command of the sticky's menu can be carried out in this
    // application: false while the window it opens does not exist, and its
    // entry is then disabled.
    virtual bool available(StickyMenuEntry::Command command) const = 0;
    // A command of the sticky's menu (fonts, sizes, toggles, sorting, opening
    // in the main window, deleting or leaving), with the chosen value.
    virtual void menuCommand(const QString &id, StickyMenuEntry::Command command, const QString &value) = 0;
    virtual Theme theme(const Note &note) const = 0;
    // A new paper colour (a palette key or "#RRGGBB"): applied at once, and
    // sent at once unless `live`, when a run of changes is sent once it stops.
    virtual void setColor(const QString &id, const QString &color, bool live) = 0;
    // The recent custom colours every colour tool shares.
    virtual RecentColors &recentColors() = 0;
    // Files the sticky into the project it was dropped on (with the window's
    // frame when the drag began).
    virtual void fileNote(const QString &id, const DropTarget &into, const Rect &origin) = 0;
};

// The desktop around a sticky window: the screens, the pointer, the motion
// setting, the other stickies (selection, snapping, guides) and the drags
// that file a sticky into a project. Implemented once by the desk; it
// outlives every window.
class NoteWindowDesk {
public:
    virtual ~NoteWindowDesk() = default;

    // Every screen's visible frame.
    virtual QList<Rect> visibleFrames() const = 0;
    virtual bool mouseButtonDown() const = 0;
    // Read when an animation starts, so a change reaches every open sticky.
    virtual bool reduceMotion() const = 0;

    // The other stickies' papers, for snapping.
    virtual QList<Rect> paperFrames(const QString &excluding) const = 0;
    virtual bool isSelected(const QString &id) const = 0;
    // Empties the sticky selection; answers whether it held anything.
    virtual bool clearSelection() = 0;
    virtual void toggleSelected(const QString &id) = 0;
    virtual void pointerDown(const QString &id) = 0;
    virtual void clearGroupDrag() = 0;
    virtual void stickyMoved(const QString &id) = 0;
    virtual void becameKey(const QString &id) = 0;
    virtual void resignedKey(const QString &id) = 0;
    // The person closed the undo pill of a deleted sticky: the pill goes, the
    // delete can still be undone from the menu while its window lasts.
    virtual void closePill(const QString &id) = 0;
    // The alignment guides of a snap; an empty list hides them.
    virtual void showGuides(const QList<Guide> &guides) = 0;
    // A tap on a new alignment, where the device can give one.
    virtual void alignmentFeedback() = 0;
    // A title-bar drag: readies the project look-up of its tracker, and
    // ends every drag's highlights and hint.
    virtual void prepareFiling(NoteDragTracker &tracker, const QString &id) = 0;
    virtual void dropEnded() = 0;
};

} // namespace vx
