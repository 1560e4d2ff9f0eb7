/*
 * Stands in for both the application and the desktop around a note window, sending nearly every
 * call to a replaceable callback. A test or scene fills in only the members of `on` that it cares
 * about; the rest fall back to fixed answers or do nothing. The stub keeps no notes, layout or
 * selection of its own, so a change made through one call shows up in another only if the
 * callbacks share that state. Recent colors are the exception: they come from a real RecentColors
 * over in-memory defaults.
 */
#pragma once

#include "formatting/recent_colors.h"
#include "notewindow/note_window_services.h"

#include "support/memory_defaults.h"

#include "support/call_if_set.h"

#include <functional>
#include <memory>

namespace vx::test {

// A sticky window's application and desktop for tests and rendered scenes:
// each answer comes from the callback of the same name in `on` when one is
// set, else the plain one (no note, nothing selected, every command there).
class NoteWindowStub final : public NoteWindowApp, public NoteWindowDesk {
public:
    // One slot per overridden call, with the same name and arguments. The group up to `setColor`
    // serves NoteWindowApp and the rest NoteWindowDesk; recentColors() has no slot.
    struct Calls {
        std::function<std::optional<Note>(const QString &id)> note;
        std::function<void(const QString &id, const Layout &layout)> updateLayout;
        // Names declared together share a signature but are separate slots: setting `closeNote`
        // leaves `undoDelete` empty.
        std::function<void(const QString &id)> closeNote, undoDelete, toggleCollapse, toggleFloating;
        std::function<void(const QString &id, StickyChrome::Corner corner)> toggleSide;
        std::function<bool()> showMarks;
        std::function<void(bool shown)> setShowMarks;
        std::function<void()> reconcile;
        std::function<std::optional<StickyProject>(const QString &id)> project;
        std::function<void(const QString &folderId)> refreshProject;
        std::function<bool(StickyMenuEntry::Command command)> available;
        std::function<void(const QString &id, StickyMenuEntry::Command command, const QString &value)> menuCommand;
        std::function<Theme(const Note &note)> theme;
        std::function<void(const QString &id, const QString &color, bool live)> setColor;

        std::function<QList<Rect>()> visibleFrames;
        std::function<bool()> mouseButtonDown, reduceMotion;
        std::function<QList<Rect>(const QString &excluding)> paperFrames;
        std::function<bool(const QString &id)> isSelected;
        std::function<bool()> clearSelection;
        std::function<void(const QString &id)> toggleSelected, pointerDown, stickyMoved, becameKey, resignedKey, closePill;
        std::function<void()> clearGroupDrag, alignmentFeedback, dropEnded;
        std::function<void(const QList<Guide> &guides)> showGuides;
        // The tracker is passed by mutable reference, so a callback can set it up in place for the
        // drag.
        std::function<void(NoteDragTracker &tracker, const QString &id)> prepareFiling;
        std::function<void(const QString &id, const DropTarget &into, const Rect &origin)> fileNote;
    };
    // Public and looked up on each call, so callbacks can be set or swapped after the window under
    // test has been given the stub.
    Calls on;

    // Without a callback no id has a note, so a scene that needs one must supply it here;
    // updateLayout() and setColor() do not create or change any.
    std::optional<Note> note(const QString &id) const override { return on.note ? on.note(id) : std::nullopt; }
    void updateLayout(const QString &id, const Layout &layout) override { callIfSet(on.updateLayout, id, layout); }
    void closeNote(const QString &id) override { callIfSet(on.closeNote, id); }
    void undoDelete(const QString &id) override { callIfSet(on.undoDelete, id); }
    void toggleCollapse(const QString &id) override { callIfSet(on.toggleCollapse, id); }
    void toggleFloating(const QString &id) override { callIfSet(on.toggleFloating, id); }
    void toggleSide(const QString &id, StickyChrome::Corner corner) override { callIfSet(on.toggleSide, id, corner); }
    // Marks show by default. setShowMarks() does not change this answer, so a test of the toggle
    // has to set both callbacks over one shared flag.
    bool showMarks() const override { return on.showMarks ? on.showMarks() : true; }
    void setShowMarks(bool shown) override { callIfSet(on.setShowMarks, shown); }
    void reconcile() override { callIfSet(on.reconcile); }
    std::optional<StickyProject> project(const QString &id) const override
    {
        return on.project ? on.project(id) : std::nullopt;
    }
    void refreshProject(const QString &folderId) override { callIfSet(on.refreshProject, folderId); }
    bool available(StickyMenuEntry::Command command) const override
    {
        // Every command is available by default; a test that wants one missing returns false for
        // it and true for the others.
        return on.available ? on.available(command) : true;
    }
    void menuCommand(const QString &id, StickyMenuEntry::Command command, const QString &value) override
    {
        callIfSet(on.menuCommand, id, command, value);
    }
    // The fallback is a default-built Theme, whatever color the note has.
    Theme theme(const Note &note) const override { return on.theme ? on.theme(note) : Theme{}; }
    void setColor(const QString &id, const QString &color, bool live) override
    {
        callIfSet(on.setColor, id, color, live);
    }
    RecentColors &recentColors() override { return *recents; }

    // Shared, so that the stub stays copyable.
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    // Built from `*defaults`, so it must stay declared after `defaults`: members are initialized
    // in declaration order. A copy of the stub shares both objects, so a color added through one
    // copy is seen by the other.
    std::shared_ptr<RecentColors> recents = std::make_shared<RecentColors>(*defaults);

    // No screens by default: code that places a window within a visible frame needs this callback
    // to have one to work with.
    QList<Rect> visibleFrames() const override { return on.visibleFrames ? on.visibleFrames() : QList<Rect>{}; }
    // An empty slot reads as false, here and in the other yes-or-no desktop queries below: no
    // button held, no reduced motion, nothing selected.
    bool mouseButtonDown() const override { return on.mouseButtonDown && on.mouseButtonDown(); }
    bool reduceMotion() const override { return on.reduceMotion && on.reduceMotion(); }
    QList<Rect> paperFrames(const QString &excluding) const override
    {
        // `excluding` is handed on untouched, so the callback itself has to leave that note's
        // paper out of the list.
        return on.paperFrames ? on.paperFrames(excluding) : QList<Rect>{};
    }
    bool isSelected(const QString &id) const override { return on.isSelected && on.isSelected(id); }
    // Answers false without a callback, as when there was no selection to clear.
    bool clearSelection() override { return on.clearSelection && on.clearSelection(); }
    void toggleSelected(const QString &id) override { callIfSet(on.toggleSelected, id); }
    void pointerDown(const QString &id) override { callIfSet(on.pointerDown, id); }
    void clearGroupDrag() override { callIfSet(on.clearGroupDrag); }
    void stickyMoved(const QString &id) override { callIfSet(on.stickyMoved, id); }
    void becameKey(const QString &id) override { callIfSet(on.becameKey, id); }
    void resignedKey(const QString &id) override { callIfSet(on.resignedKey, id); }
    void closePill(const QString &id) override { callIfSet(on.closePill, id); }
    void showGuides(const QList<Guide> &guides) override { callIfSet(on.showGuides, guides); }
    void alignmentFeedback() override { callIfSet(on.alignmentFeedback); }
    void prepareFiling(NoteDragTracker &tracker, const QString &id) override { callIfSet(on.prepareFiling, tracker, id); }
    void fileNote(const QString &id, const DropTarget &into, const Rect &origin) override
    {
        // Only passes the request on; nothing is filed and dropEnded() is not called from here.
        callIfSet(on.fileNote, id, into, origin);
    }
    void dropEnded() override { callIfSet(on.dropEnded); }
};

} // namespace vx::test
