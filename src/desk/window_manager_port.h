#pragma once

#include "library/tab_item.h"
#include "platform/geometry.h"
#include "service/note.h"
#include "platform/clock.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

class BridgeIn;

// What the application model asks of the window manager, which owns every
// window: the sticky windows that follow the notes store, the main window and
// its tabs, the command palette. The window manager reads the notes store
// itself; the model only tells it when to follow it and what to show.
class WindowManagerPort {
public:
    // The hint sets a new or reopened sticky's window consumes when the
    // window manager next reconciles with the store; `pill`: the person
    // deleted the sticky here, and its window (opened for it where it has
    // none) shrinks into the undo pill, which stays while the delete can be
    // undone.
    enum class Hint { spawn, focus, highlight, pill };
    // What the application reads of a sticky's open window: its paper in
    // the expanded form, whether it is collapsed and whether it is
    // crossfading between the two.
    struct StickyShape {
        Rect expandedPaper;
        bool collapsed = false;
        bool crossfading = false;
    };
    // The popovers of a sticky's window the application opens.
    enum class Popover { share, palette };

    virtual ~WindowManagerPort() = default;

    // Follows the notes store from now on (once per sync) and reconciles the
    // sticky windows with it right away.
    virtual void observe() = 0;
    // Stops following the store; nothing reconciles until observe() again.
    virtual void stopObserving() = 0;
    // Reconciles every window with the store once.
    virtual void sync() = 0;
    // Closes the sticky windows, the command palette, the main window and the
    // meeting window (sign-out).
    virtual void closeAll() = 0;
    // Ends once every window closeAll() closed is gone, its editor page torn
    // down (their stored data may then be wiped).
    virtual QCoro::Task<> allClosed() = 0;

    // Shows the main window: on its saved tabs without a home, else on the
    // home given when no tab shows anything.
    virtual void showMain(std::optional<TabItem> home) = 0;
    virtual void openBoard(const QString &id, std::optional<QString> focusNode, bool section) = 0;
    virtual void openInMain(const TabItem &item, bool newTab) = 0;
    // Whether this application has a main window, and board tabs in it, to
    // show at all (each comes with its own part of the application); while
    // it has not, nothing is made for them to show.
    virtual bool canShowMain() const = 0;
    virtual bool canShowBoards() const = 0;
    // Whether the main window exists, and whether one of its tabs shows
    // something; the main window re-reads the store on syncMainWindow().
    virtual bool hasMainWindow() const = 0;
    virtual bool mainWindowShowsSomething() const = 0;
    virtual void syncMainWindow() = 0;
    // Whether the main window's tabs saved in the defaults hold a tab whose
    // position lies inside its history.
    virtual bool hasSavedTabs() const = 0;
    // Asks every hosted board to flush; returns at the latest after `limit`.
    virtual QCoro::Task<> flushBoards(Millis limit) = 0;

    virtual bool hasStickyWindow(const QString &noteId) const = 0;
    // The shape of a note's open sticky window; none without one (a window
    // that is going away does not count).
    virtual std::optional<StickyShape> stickyShape(const QString &noteId) const = 0;
    // Posts a message to the editor page of a note's open sticky window;
    // nothing without one.
    virtual void post(const QString &noteId, const BridgeIn &message) = 0;
    virtual void openPopover(const QString &noteId, Popover popover) = 0;
    // The next colour change of the sticky spreads from its colour button again.
    virtual void clearSpreadOrigin(const QString &noteId) = 0;
    virtual void focus(const QString &noteId, bool highlight) = 0;
    virtual void addHint(Hint hint, const QString &noteId) = 0;
    // The note id of the key sticky window.
    virtual std::optional<QString> keyNoteID() const = 0;
    // The sticky window that was key last, while it stays open: another
    // window of ours (the main window, a panel) becoming key keeps it. It is
    // forgotten once the person moves to another tab of the main window.
    virtual std::optional<QString> lastKeyNoteID() const = 0;
    // Whether any window of the application is visible (a relaunch or the
    // status icon then leaves things as they are).
    virtual bool hasVisibleWindow() const = 0;

    // Wakes the sticky editors that wait to retry their collaboration ticket.
    virtual void retryEditors() = 0;
    // Hands a finished upload to the editor of the sticky's open window;
    // false when no window of that sticky is open.
    virtual bool deliverUpload(const QString &noteId, const QString &localId, const QString &key) = 0;
    virtual void installPaletteShortcut() = 0;
    // The window frame of a sticky's open window, none without one.
    virtual std::optional<Rect> windowFrame(const QString &noteId) const = 0;
    // Filing into a project: the sticky flies into the centre of the target's
    // frame and hides at `origin`, its window frame before the drag; comeBack
    // shows it again at `frame`. Nothing without a window.
    virtual void fileAway(const QString &noteId, const Rect &targetFrame, const Rect &origin) = 0;
    virtual void comeBack(const QString &noteId, const Rect &frame) = 0;
    // Brings the application to the front.
    virtual void activate() = 0;
    // The main window's sidebar shows, on the project tree; nothing without
    // a main window.
    virtual void showProjectTree() = 0;
    // Shows the assistant settings window, made on first use.
    virtual void showTolvarSettings() = 0;
};

} // namespace vx
