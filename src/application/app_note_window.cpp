/*
 * Carries what a sticky's window asks for to the application model, and answers its questions from
 * the model's store and defaults. Note data is looked up at each call instead of being kept here,
 * so a window sees the store's current state. Most changes go through AppModel, while plain layout
 * writes go straight to the store. Menu choices pass through runStickyMenuCommand(), a free
 * function that needs just the model and can therefore run without a window adapter.
 */
#include "application/app_note_window.h"

#include "application/app_model.h"
#include "application/menus/application_menus.h"
#include "desk/window_manager.h"
#include "notewindow/quick_sticky_window.h"
#include "platform/logging.h"
#include "platform/spawn.h"

namespace vx {

// The model is held by reference and must outlive this object.
AppNoteWindow::AppNoteWindow(AppModel &model, const DesktopColorScheme &desktop) : m_model(model), m_desktop(desktop)
{
}

// --- NoteWindowApp -------------------------------------------------------------

std::optional<Note> AppNoteWindow::note(const QString &id) const
{
    return m_model.store().note(id);
}

void AppNoteWindow::updateLayout(const QString &id, const Layout &layout)
{
    // store() gives a reference, so the lambda takes a plain pointer to the store, with its own
    // copies of the id and layout.
    NotesStore *store = &m_model.store();
    spawn(lcStore(), "layout", [store, id, layout] { return store->updateLayout(id, layout); });
}

void AppNoteWindow::closeNote(const QString &id)
{
    // No paper is passed, so the model works from the window's expanded paper.
    m_model.closeNote(id);
}

void AppNoteWindow::undoDelete(const QString &id)
{
    m_model.undoDelete(id);
}

void AppNoteWindow::toggleCollapse(const QString &id)
{
    m_model.toggleCollapse(id);
}

void AppNoteWindow::toggleFloating(const QString &id)
{
    m_model.toggleFloating(id);
}

void AppNoteWindow::toggleSide(const QString &id, StickyChrome::Corner corner)
{
    m_model.toggleSide(id, corner);
}

bool AppNoteWindow::showMarks() const
{
    // Marks are shown until the user has chosen otherwise: an unset key reads as true.
    return m_model.defaults().boolValue(QLatin1String(ApplicationMenus::kShowAuthorMarksKey)).value_or(true);
}

void AppNoteWindow::setShowMarks(bool shown)
{
    m_model.defaults().setBool(QLatin1String(ApplicationMenus::kShowAuthorMarksKey), shown);
}

void AppNoteWindow::reconcile()
{
    m_model.seams().windows->sync();
}

std::optional<StickyProject> AppNoteWindow::project(const QString &id) const
{
    // A note id without a project folder yields none. Otherwise the team name comes from the model
    // and the rest from the folder.
    const auto folder = m_model.store().projectFolder(id);
    if (!folder) {
        return std::nullopt;
    }
    return StickyProject{folder->id, m_model.teamName(), folder->name};
}

void AppNoteWindow::refreshProject(const QString &folderId)
{
    m_model.refreshProject(folderId);
}

bool AppNoteWindow::available(StickyMenuEntry::Command command) const
{
    switch (command) {
    case StickyMenuEntry::Command::openInMainWindow:
        // The same test guards AppModel::openInMainWindow(), so the entry is not offered when the
        // command would do nothing.
        return m_model.seams().windows->canShowMain();
    default:
        return true;
    }
}

void AppNoteWindow::menuCommand(const QString &id, StickyMenuEntry::Command command, const QString &value)
{
    runStickyMenuCommand(m_model, id, command, value);
}

Theme AppNoteWindow::theme(const Note &note) const
{
    return Theme::forNote(note, m_model.defaults(), m_desktop);
}

void AppNoteWindow::setColor(const QString &id, const QString &color, bool live)
{
    m_model.setColor(id, color, live);
}

RecentColors &AppNoteWindow::recentColors()
{
    return m_model.recentColors();
}

void AppNoteWindow::fileNote(const QString &id, const DropTarget &into, const Rect &origin)
{
    m_model.fileNote(id, into, origin);
}

// The value matters to the font and size commands alone. Text that does not parse as a known font
// or size leaves the sticky unchanged.
void runStickyMenuCommand(AppModel &app, const QString &id, StickyMenuEntry::Command command, const QString &value)
{
    using Command = StickyMenuEntry::Command;
    switch (command) {
    case Command::setFont:
        if (const auto font = editorFontFromRaw(value)) {
            app.setFont(id, *font);
        }
        break;
    case Command::setSize:
        if (const auto size = textSizeFromRaw(value)) {
            app.setSize(id, *size);
        }
        break;
    case Command::toggleTranslucent:
        app.toggleTranslucent(id);
        break;
    case Command::toggleFloating:
        app.toggleFloating(id);
        break;
    case Command::toggleTemporary:
        app.toggleTemporary(id);
        break;
    case Command::toggleCompactTags:
        app.toggleCompactTags(id);
        break;
    case Command::toggleHideDone:
        app.toggleHideDone(id);
        break;
    case Command::sortByStatus:
        app.sortList(id, QStringLiteral("status"));
        break;
    case Command::sortByPerson:
        app.sortList(id, QStringLiteral("person"));
        break;
    case Command::openInMainWindow:
        app.openInMainWindow(id);
        break;
    case Command::close:
        app.closeNote(id);
        break;
    case Command::deleteOrLeave:
        // Deleting and leaving share one call; neither this function nor AppModel::deleteNote()
        // tells them apart.
        app.deleteNote(id);
        break;
    case Command::sendToClaude:
    case Command::none:
        // The sticky's window opens its Claude popover itself.
        break;
    }
}

} // namespace vx
