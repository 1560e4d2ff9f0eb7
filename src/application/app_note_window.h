#pragma once

#include "notewindow/note_window_services.h"

namespace vx {

class AppModel;
class DesktopColorScheme;
class SnapGuides;
class WindowManager;

// Carries out a command chosen in a sticky's own menu on the note `id`.
void runStickyMenuCommand(AppModel &app, const QString &id, StickyMenuEntry::Command command, const QString &value);

// What every sticky window asks of the application and of the desktop,
// answered once for all of them over the application model, its window
// manager and the snap guides. What this application has no part for yet
// answers "unavailable": no Claude popover until one is plugged in, no main
// window to open a sticky in (until the window manager has one).
class AppNoteWindow final : public NoteWindowApp, public NoteWindowDesk {
public:
    AppNoteWindow(AppModel &model, const DesktopColorScheme &desktop);

    // The window manager and the guides, once they exist; until then their
    // questions answer "nothing".
    void setManager(WindowManager *manager) { m_manager = manager; }
    void setGuides(SnapGuides *guides) { m_guides = guides; }
    // Whether the stickies' menus offer the Claude popover.
    void setSendToClaude(bool available) { m_sendToClaude = available; }

    // NoteWindowApp
    std::optional<Note> note(const QString &id) const override;
    void updateLayout(const QString &id, const Layout &layout) override;
    void closeNote(const QString &id) override;
    void undoDelete(const QString &id) override;
    void toggleCollapse(const QString &id) override;
    void toggleFloating(const QString &id) override;
    void toggleSide(const QString &id, StickyChrome::Corner corner) override;
    bool showMarks() const override;
    void setShowMarks(bool shown) override;
    void reconcile() override;
    std::optional<StickyProject> project(const QString &id) const override;
    void refreshProject(const QString &folderId) override;
    bool available(StickyMenuEntry::Command command) const override;
    void menuCommand(const QString &id, StickyMenuEntry::Command command, const QString &value) override;
    Theme theme(const Note &note) const override;
    void setColor(const QString &id, const QString &color, bool live) override;
    RecentColors &recentColors() override;

    // NoteWindowDesk
    QList<Rect> visibleFrames() const override;
    bool mouseButtonDown() const override;
    bool reduceMotion() const override;
    QList<Rect> paperFrames(const QString &excluding) const override;
    bool isSelected(const QString &id) const override;
    bool clearSelection() override;
    void toggleSelected(const QString &id) override;
    void pointerDown(const QString &id) override;
    void clearGroupDrag() override;
    void stickyMoved(const QString &id) override;
    void becameKey(const QString &id) override;
    void resignedKey(const QString &id) override;
    void showGuides(const QList<Guide> &guides) override;
    void alignmentFeedback() override;
    void prepareFiling(NoteDragTracker &tracker, const QString &id) override;
    void fileNote(const QString &id, const DropTarget &into, const Rect &origin) override;
    void dropEnded() override;

private:
    AppModel &m_model;
    const DesktopColorScheme &m_desktop;
    WindowManager *m_manager = nullptr;
    SnapGuides *m_guides = nullptr;
    bool m_sendToClaude = false;
};

} // namespace vx
