#pragma once

#include "platform/geometry.h"
#include "service/note.h"

#include <QString>

#include <functional>
#include <memory>

namespace vx {

class NotesStore;

// One sticky's window as the window manager and the note operations drive
// it: the window itself, its observable state and its editor page. The live
// one stands on a NoteWindowController and its EditorHost; tests use a
// substitute that records what it was asked.
class StickyWindow {
public:
    virtual ~StickyWindow() = default;

    virtual void apply(const Note &note, bool animated) = 0;
    virtual void show(bool spawn, bool focus) = 0;
    virtual void highlight(bool bump) = 0;
    // Fades out (or crumples, or vanishes as a pill), orders out, tears the
    // editor down and then calls `completion`.
    virtual void dismiss(bool crumple, std::function<void()> completion) = 0;
    virtual bool isPill() const = 0;
    virtual bool isDismissing() const = 0;
    virtual bool isCrossfading() const = 0;
    virtual bool isVisible() const = 0;
    virtual bool isKey() const = 0;
    virtual void orderFront(bool makeKey) = 0;

    // The window's frame and its paper in the expanded form, in screen points.
    virtual Rect frame() const = 0;
    virtual Rect expandedPaperFrame() const = 0;
    // A tear-off: the paper flies under the pointer, then follows the pointer
    // (the origin of `frame`, a window frame).
    virtual void comeToCursor(const Rect &paper) = 0;
    virtual void follow(const Rect &frame) = 0;
    // The layout is saved shortly (at the end of a tear-off).
    virtual void saveLayoutSoon() = 0;

    // Filing into a project: the sticky flies into `into` and ends hidden at
    // `origin`, its window frame before the drag; `comeBack` shows it again
    // at `frame`. A filing preview shrinks and dims the dragged sticky while
    // it hovers a drop target.
    virtual void fileAway(Point into, const Rect &origin, std::function<void()> completion) = 0;
    virtual void comeBack(const Rect &frame) = 0;

    // Dragging onto projects: the desktop's id of the window, whether it has
    // been filed away, and the highlight of a project sticky under a dragged one.
    virtual quint32 windowNumber() const = 0;
    virtual bool isFiledAway() const = 0;
    virtual void setDropTargeted(bool on) = 0;
    virtual void setFilingPreview(bool on) = 0;
    // Membership in the group selection, as the window shows it.
    virtual void setSelected(bool on) = 0;

    // The state the views read.
    virtual bool collapsed() const = 0;
    virtual void setShareOpen(bool open) = 0;
    virtual void setPaletteOpen(bool open) = 0;
    // The next colour change spreads from the colour button again.
    virtual void clearSpreadOrigin() = 0;

    // The delete pill: the sticky shrinks into it and springs back out.
    virtual void morphToPill(const QString &message) = 0;
    virtual void morphBack() = 0;

    // The editor page.
    virtual bool editorReady() const = 0;
    // Called once the page reports ready; an empty function clears it.
    virtual void setOnEditorReady(std::function<void()> callback) = 0;
    // Posts a message's JSON text while the page is ready.
    virtual void post(const QString &json) = 0;
    // Each list is posted only when it differs from the last one the page got.
    virtual void applyNotes(const QString &json) = 0;
    virtual void applyProjects(const QString &json) = 0;
    virtual void applyProjectStore(const NotesStore &store) = 0;
    virtual void scrollToBlock(const QString &blockId) = 0;
    // Wakes a collaboration ticket fetch that waits to retry.
    virtual void wakeTicket() = 0;
    virtual void deliverUpload(const QString &localId, const QString &key) = 0;
};

} // namespace vx
