#pragma once

#include "platform/geometry.h"
#include "service/note.h"

#include <QString>

#include <functional>

namespace vx {

// One sticky's window as the window manager and the note operations drive
// it: the window itself and its observable state. NoteWindowController is
// the live one; tests use a substitute that records what it was asked.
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
};

} // namespace vx
