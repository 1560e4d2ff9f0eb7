// The operations a person performs on a sticky: each turns into a change of
// the notes store (the window manager follows it), a change of one sticky
// window, or a message to its editor page.

#include "application/app_model.h"
#include "desk/sticky_placement.h"
#include "editor/bridge_in.h"
#include "editor/format_command.h"
#include "notewindow/sticky_geometry.h"
#include "platform/logging.h"
#include "platform/spawn.h"

#include <QTimeZone>

namespace vx {

namespace {

// Log lines carry only the first eight characters of an id; a shorter id comes back whole.
QString shortId(const QString &id)
{
    return id.left(8);
}

// The starting layout of a note that has none stored: just the id and the open flag are set.
// Callers then copy the window's geometry into it when there is a window.
Layout freshLayout(const QString &id, bool open)
{
    Layout layout;
    layout.noteId = id;
    layout.open = open;
    return layout;
}

} // namespace

// The signal goes out on a real change only, so setting the id already held stays silent.
void AppModel::setUndoableDelete(std::optional<QString> id)
{
    if (m_undoableDelete != id) {
        m_undoableDelete = std::move(id);
        emit undoableDeleteChanged();
    }
}

void AppModel::openInMainWindow(const QString &id)
{
    const auto note = m_parts.store->note(id);
    // Closing the sticky with no main window to take it would lose it from view.
    if (!note || note->kind == NoteKind::board || !m_seams.windows->canShowMain()) {
        return;
    }
    // closeNote() stores the layout closed, which is needed only when a window is there to give
    // up. A sticky without a window keeps its stored layout and goes straight to the tab.
    if (m_seams.windows->hasStickyWindow(id)) {
        closeNote(id);
    }
    m_parts.store->markViewed(id, m_parts.clock->wallMillis());
    m_seams.windows->openInMain(TabItem::sticky(id), false);
}

void AppModel::fileNote(const QString &id, const DropTarget &into, const Rect &origin)
{
    if (const auto note = m_parts.store->note(id); note && note->folderId == into.projectId) {
        return;
    }
    qCInfo(lcApp).noquote() << "arquivar" << shortId(id) << "no projeto";
    // The filing is shared because the toast receives it too. Its callbacks are all set before
    // show() hands it over, so no outcome can arrive without a handler.
    auto filing = std::make_shared<NoteFiling>(m_parts.api, *m_parts.clock, id, into.projectId, into.name,
                                               kFilingPoll, kFilingTimeout);
    // The origin is a window frame, while layouts store the paper, so it is converted before
    // closeNote() receives it.
    const Rect paper = StickyGeometry::paperOf(origin);
    // The callbacks carry a raw pointer to the model, so each one asks live() first. Both tests
    // count: the flag may be gone altogether, or still be held by other pending work after it was
    // set to false.
    const std::weak_ptr<bool> alive = m_alive;
    const auto live = [alive] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    AppModel *self = this;
    // The sticky now lives in the project: its layout is stored closed.
    filing->onMoved = [self, live, id, paper] {
        if (live()) {
            self->closeNote(id, paper);
        }
    };
    // A refused sticky returns to where the drag began, not to where it was dropped.
    filing->onRefused = [self, live, id, origin] {
        if (live()) {
            self->m_seams.windows->comeBack(id, origin);
        }
    };
    // The frame is read and copied here, before fileAway() below acts on the window. It is where
    // the sticky stands at the drop, unlike the origin used for a refusal. With no window there is
    // no frame to return to, and onStayed is left unset.
    if (const auto frame = m_seams.windows->windowFrame(id)) {
        filing->onStayed = [self, live, id, frame = *frame] {
            if (live()) {
                self->m_seams.windows->comeBack(id, frame);
            }
        };
    }
    filing->onUndone = [self, live, id] {
        if (live()) {
            self->openNote(id, false);
        }
    };
    m_seams.windows->fileAway(id, into.frame, origin);
    // The project id is copied into the callback, since the drop target is only a reference and
    // the user may react long after this method has returned.
    m_filedToast->show(filing, into.frame, [self, live, projectId = into.projectId] {
        if (live()) {
            spawn(lcApp(), "open project", [self, projectId] { return self->openProjectSticky(projectId); });
        }
    });
}

void AppModel::closeNote(const QString &id, std::optional<Rect> paper)
{
    qCInfo(lcApp).noquote() << "fechar" << shortId(id);
    // The lookup goes through notes() instead of note() because the entry carries isDeleting: a
    // sticky on its way out must not get another layout write.
    const auto entry = m_parts.store->notes().constFind(id);
    if (entry == m_parts.store->notes().cend() || entry->isDeleting) {
        return;
    }
    // The layout is built in layers: the stored one or a fresh one, then the window's geometry and
    // collapsed state when a window exists, then open set to false. Without a window, just the
    // open flag changes.
    Layout layout = entry->note.layout.value_or(freshLayout(id, false));
    if (const auto shape = m_seams.windows->stickyShape(id)) {
        const Rect stored = placement::closedPaper(shape->expandedPaper, paper);
        layout.x = stored.x;
        layout.y = stored.y;
        layout.w = stored.width;
        layout.h = stored.height;
        layout.collapsed = shape->collapsed;
    }
    layout.open = false;
    // The lambda owns a reference to the store and its own copy of the layout, so the write does
    // not depend on this model or on the locals here.
    auto store = m_parts.store;
    spawn(lcStore(), "close note", [store, id, layout] { return store->updateLayout(id, layout); });
}

// Refreshes the geometry from the window before applying the change, so a toggle does not write
// back an old position. For example, with x stored as 100 and the window now at 300,
// toggleFloating() saves x 300 along with the flipped flag. The collapsed state is not read from
// the window here, so toggleCollapse() flips the stored one. A note without a layout starts out
// open.
void AppModel::mutateLayout(const QString &id, const std::function<void(Layout &)> &change)
{
    const auto note = m_parts.store->note(id);
    if (!note) {
        return;
    }
    Layout layout = note->layout.value_or(freshLayout(id, true));
    if (const auto shape = m_seams.windows->stickyShape(id)) {
        const Rect &paper = shape->expandedPaper;
        layout.x = paper.x;
        layout.y = paper.y;
        layout.w = paper.width;
        layout.h = paper.height;
    }
    change(layout);
    auto store = m_parts.store;
    spawn(lcStore(), "layout", [store, id, layout] { return store->updateLayout(id, layout); });
}

void AppModel::toggleCollapse(const QString &id)
{
    mutateLayout(id, [](Layout &layout) { layout.collapsed = !layout.collapsed; });
}

void AppModel::toggleFloating(const QString &id)
{
    mutateLayout(id, [](Layout &layout) { layout.floating = !layout.floating; });
}

// Every appearance setter ends here. Passing flushNow as false is for live colours alone, whose
// flush setColor() schedules itself. Whether the note exists is not checked at this point; the
// toggles look it up first because they need its current value.
void AppModel::changeAppearance(const QString &id, AppearanceChange change, bool flushNow)
{
    auto store = m_parts.store;
    spawn(lcStore(), "appearance",
          [store, id, change, flushNow] { return store->updateAppearance(id, change, flushNow); });
}

// The change carries the resulting value, not an instruction to flip, so the outcome is settled by
// what the store holds at this moment.
void AppModel::toggleTranslucent(const QString &id)
{
    if (const auto note = m_parts.store->note(id)) {
        changeAppearance(id, {AppearanceChange::Translucent{!note->translucent}}, true);
    }
}

void AppModel::toggleTemporary(const QString &id)
{
    const auto note = m_parts.store->note(id);
    if (!note) {
        return;
    }
    // The time zone is read when the change runs, whichever way it goes.
    auto store = m_parts.store;
    const bool on = !note->temporary;
    spawn(lcStore(), "temporary", [store, id, on] {
        const AppearanceChange change{AppearanceChange::Temporary{on, QString::fromUtf8(QTimeZone::systemTimeZoneId())}};
        return store->updateAppearance(id, change, true);
    });
}

void AppModel::toggleCompactTags(const QString &id)
{
    if (const auto note = m_parts.store->note(id)) {
        changeAppearance(id, {AppearanceChange::CompactTags{!note->compactTags}}, true);
    }
}

void AppModel::toggleHideDone(const QString &id)
{
    if (const auto note = m_parts.store->note(id)) {
        changeAppearance(id, {AppearanceChange::HideDone{!note->hideDone}}, true);
    }
}

void AppModel::setFont(const QString &id, EditorFont font)
{
    changeAppearance(id, {AppearanceChange::Font{font}}, true);
}

void AppModel::setSize(const QString &id, TextSize size)
{
    changeAppearance(id, {AppearanceChange::Size{size}}, true);
}

void AppModel::setColor(const QString &id, const QString &color, bool live)
{
    changeAppearance(id, {AppearanceChange::Color{color}}, !live);
    if (!live) {
        return;
    }
    // Each live change cancels the note's pending flush and schedules a new one. Changes at 0, 100
    // and 200 ms thus lead to one flush at 600 ms. Timers are kept per note, but flush() is called
    // on the store as a whole.
    Clock &clock = *m_parts.clock;
    if (const auto pending = m_liveColorFlush.constFind(id); pending != m_liveColorFlush.cend()) {
        clock.unschedule(pending.value());
    }
    // This copy keeps the flag itself in existence, so the timer can read it even after the model
    // has gone.
    const auto alive = m_alive;
    auto store = m_parts.store;
    m_liveColorFlush.insert(id, clock.schedule(kLiveColorFlush, [alive, store] {
        if (*alive) {
            spawn(lcStore(), "live colour", [store] { return store->flush(); });
        }
    }));
}

void AppModel::toggleAuthorship(const QString &id)
{
    m_seams.windows->post(id, BridgeIn::ToggleAuthorship{});
}

void AppModel::toggleSections(const QString &id)
{
    m_seams.windows->post(id, BridgeIn::ToggleSections{});
}

void AppModel::toggleSide(const QString &id, StickyChrome::Corner corner)
{
    if (corner == StickyChrome::Corner::sections) {
        m_seams.windows->post(id, BridgeIn::ToggleSections{});
    } else {
        m_seams.windows->post(id, BridgeIn::ToggleRight{});
    }
}

void AppModel::sortList(const QString &id, const QString &key)
{
    m_seams.windows->post(id, BridgeIn::Format{FormatCommand::sortList(key)});
}

void AppModel::share(const QString &id)
{
    const auto shape = m_seams.windows->stickyShape(id);
    if (!shape) {
        // The main window's own share popover comes with the main window.
        return;
    }
    // A collapsed sticky is expanded first, unless a crossfade is running. The expansion is a
    // spawned layout change and is not awaited before the popover is requested.
    if (shape->collapsed && !shape->crossfading) {
        toggleCollapse(id);
    }
    m_seams.windows->openPopover(id, WindowManagerPort::Popover::share);
}

void AppModel::openPalette(const QString &id)
{
    m_seams.windows->openPopover(id, WindowManagerPort::Popover::palette);
}

void AppModel::clearSpreadOrigin(const QString &id)
{
    m_seams.windows->clearSpreadOrigin(id);
}

// A second delete of the same sticky stops at isDeleting, so it adds no second hint. The pill hint
// is given before the store changes, because the window manager follows the store and needs it by
// then. Only the latest deletion is remembered as undoable.
void AppModel::deleteNote(const QString &id)
{
    const auto entry = m_parts.store->notes().constFind(id);
    if (entry == m_parts.store->notes().cend() || entry->isDeleting) {
        return;
    }
    qCInfo(lcApp).noquote() << "apagar" << shortId(id);
    m_seams.windows->addHint(WindowManagerPort::Hint::pill, id);
    setUndoableDelete(id);
    auto store = m_parts.store;
    spawn(lcStore(), "delete", [store, id]() -> QCoro::Task<> {
        store->deleteNote(id);
        co_return;
    });
}

// Without an id the latest deletion is meant. After deleting A and then B, undoDelete(A) restores
// A and leaves B remembered, so a following call without an id restores B. An entry that is gone
// or no longer being deleted is left alone.
void AppModel::undoDelete(std::optional<QString> id)
{
    const std::optional<QString> target = id ? id : m_undoableDelete;
    if (!target) {
        return;
    }
    const auto entry = m_parts.store->notes().constFind(*target);
    if (entry == m_parts.store->notes().cend() || !entry->isDeleting) {
        return;
    }
    if (m_undoableDelete == target) {
        setUndoableDelete(std::nullopt);
    }
    qCInfo(lcApp).noquote() << "desfazer" << shortId(*target);
    // A pill springs back into the sticky; without one the sticky reopens.
    if (!m_seams.windows->hasStickyWindow(*target)) {
        m_seams.windows->addHint(WindowManagerPort::Hint::spawn, *target);
        m_seams.windows->addHint(WindowManagerPort::Hint::focus, *target);
    }
    // The hints above must come before this call, since restoring is the store change the window
    // manager reacts to.
    m_parts.store->restoreNow(*target);
    const auto note = m_parts.store->note(*target);
    // A sticky deleted while its layout was closed would come back without a window, so the layout
    // is read again after the restore and stored open.
    if (note && note->layout && !note->layout->open) {
        Layout layout = *note->layout;
        layout.open = true;
        auto store = m_parts.store;
        const QString noteId = *target;
        spawn(lcStore(), "undo delete", [store, noteId, layout] { return store->updateLayout(noteId, layout); });
    }
}

} // namespace vx
