#pragma once

#include "notewindow/note_window_services.h"

namespace vx {

class AppModel;
class DesktopColorScheme;

// Carries out a command chosen in a sticky's own menu on the note `id`.
void runStickyMenuCommand(AppModel &app, const QString &id, StickyMenuEntry::Command command, const QString &value);

// What every sticky window asks of the application, answered once for all
// of them over the application model. What this application has no part for
// answers "unavailable": no main window to open a sticky in where the window
// manager has none.
class AppNoteWindow final : public NoteWindowApp {
public:
    AppNoteWindow(AppModel &model, const DesktopColorScheme &desktop);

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
    void fileNote(const QString &id, const DropTarget &into, const Rect &origin) override;


private:
    AppModel &m_model;
    const DesktopColorScheme &m_desktop;
};

} // namespace vx
