/*
 * Keeps the open sticky windows in step with the notes store and carries out what the rest of the
 * application asks of them. Store signals are gathered into one later sync(), which opens,
 * updates, shrinks to pills or dismisses windows; hints left beforehand shape how a window opens.
 * A window lives in m_controllers while open and in m_dismissing while it goes. In a batch one
 * sticky opens first and the others wait for its page or a time limit. Group drags, filing into
 * projects and calls to the main window build on the same map of windows.
 */
#include "desk/window_manager.h"

#include "desk/sticky_placement.h"
#include "editor/bridge_in.h"
#include "editor/editor_host.h"
#include "mainwindow/main_window_controller.h"
#include "notewindow/note_view_model.h"
#include "notewindow/sticky_geometry.h"
#include "platform/logging.h"
#include "platform/process_memory.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace vx {

WindowManager::WindowManager(NotesStore &store, Clock &clock, DeskPlatform &platform, Services services,
                             QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock), m_platform(platform), m_services(std::move(services)),
      m_dropHint([&platform] { return platform.makeDropHint(); }),
      m_guides(
          clock, [&platform] { return platform.guideScreens(); },
          [&platform](const GuideScreen &screen) { return platform.makeGuideOverlay(screen); },
          [&platform] { return platform.reduceMotion(); })
{
    // The signals are connected from the start, but changes to notes and folders have no effect on
    // the windows until observe() is called, because armObservation() returns early before that.
    // The makers given to the hint and the guides hold the platform by reference, so it must
    // outlive this manager.
    connect(&m_store, &NotesStore::notesChanged, this, &WindowManager::armObservation);
    // A project's name or its own sticky shows in that sticky's title bar.
    connect(&m_store, &NotesStore::foldersChanged, this, &WindowManager::armObservation);
    // Once the delete can no longer be undone, its pill goes.
    connect(&m_store, &NotesStore::undoWindowEnded, this, &WindowManager::closePill);
}

WindowManager::~WindowManager()
{
    // A drop still waiting for a board ends while this manager is whole.
    m_dropTargets.reset();
    *m_alive = false;
    // Tasks held in allClosed() wake to find their copy of the flag false and leave the loop
    // before reading a member. The flag therefore has to be cleared before this call.
    m_released.wakeAll();
    if (m_waitingCap != 0) {
        m_clock.unschedule(m_waitingCap);
    }
    if (m_boardPagesLook != 0) {
        m_clock.unschedule(m_boardPagesLook);
    }
}

void WindowManager::makeMainWindow(const MainWindowMaker &make)
{
    // Meant to be called once. Until then m_main is null, which the methods below treat as having
    // no main window.
    Q_ASSERT(!m_main);
    m_main = make(*this);
}

// --- Observation -------------------------------------------------------------

void WindowManager::observe()
{
    if (m_observing) {
        return;
    }
    // The first sync runs inside this call, so the windows are there when it returns; a second
    // call while observing does nothing.
    m_observing = true;
    sync();
}

void WindowManager::stopObserving()
{
    // A sync already scheduled still fires, but it then only clears m_syncPending.
    m_observing = false;
}

// A burst of store changes reconciles once, after the burst, in a later turn
// of the main thread.
void WindowManager::armObservation()
{
    if (!m_observing || m_syncPending) {
        return;
    }
    // Ten changes in one turn schedule one sync. Its timer id is not kept, so the copied flag
    // alone stops the callback once the manager is gone; being shared, the flag can still be read
    // then.
    m_syncPending = true;
    const auto alive = m_alive;
    m_clock.schedule(0ms, [this, alive] {
        if (!*alive) {
            return;
        }
        // Cleared before the sync, so that a store change made while it runs arms another one
        // instead of being lost.
        m_syncPending = false;
        if (m_observing) {
            sync();
        }
    });
}

// --- Reconciliation ----------------------------------------------------------

bool WindowManager::hinted(const QString &id) const
{
    // A hinted note was asked for, so it opens ahead of the notes that wait. The pill hint does
    // not count, as sync() deals with it separately.
    return m_spawnNext.contains(id) || m_focusNext.contains(id) || m_highlightNext.contains(id) ||
           m_scrollNext.contains(id);
}

// Goes over the notes first and decides for each whether its window is updated, turned into a
// pill, dismissed or still to be opened; then opens, and then dismisses the windows whose notes
// have left the store. Running it again without a change in the store opens nothing twice, since
// open and waiting notes are both recognised.
void WindowManager::sync()
{
    const auto &notes = m_store.notes();
    // Openings are gathered here rather than made in the loop, so that openFrontFirst() can pick
    // their order.
    QList<Note> toOpen;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        const NotesStore::NoteState &state = it.value();
        const Note &note = state.note;
        // A delete the person made here shows as the sticky's undo pill,
        // which stays while the delete waits and springs back on an undo.
        // The hint holds for this reconciliation only.
        const bool pill = m_pillNext.remove(it.key()) && state.isDeleting;
        // Boards belong to the main window and get no sticky. The pill hint was already taken out
        // above, so it cannot linger for a board either.
        if (note.kind == NoteKind::board) {
            continue;
        }
        // A note that has no layout yet counts as open; only a stored layout with its open mark
        // off keeps the window away.
        const bool wanted = !state.isDeleting && (!note.layout || note.layout->open);
        const auto window = m_controllers.find(it.key());
        if (window != m_controllers.end()) {
            StickyWindow &shown = window->second->window();
            // Has to come before the test of wanted, which is false for a note being deleted and
            // would dismiss the window instead of leaving the undo pill.
            if (pill) {
                shown.morphToPill(NoteViewModel::undoMessageFor(note));
                continue;
            }
            // A pill stays as it is while its delete waits. After an undo it springs back and then
            // goes on below like other stickies, so it is updated, or dismissed if the layout has
            // since been closed.
            if (shown.isPill()) {
                if (state.isDeleting) {
                    continue;
                }
                shown.morphBack();
            }
            if (wanted) {
                shown.apply(note, true);
            } else {
                // A deleted sticky crumples; one that was merely closed does not.
                dismiss(it.key(), state.isDeleting);
            }
            continue;
        }
        if (pill) {
            m_waitingToOpen.remove(it.key());
            showPill(note);
            continue;
        }
        // Three outcomes for a note without a window: an unwanted one stops waiting, one that
        // already waits is left to openWaiting(), and a new or hinted one opens in this sync. The
        // hint thus pulls a waiting note forward.
        if (!wanted) {
            m_waitingToOpen.remove(it.key());
        } else if (!(m_waitingToOpen.contains(it.key()) && !hinted(it.key()))) {
            m_waitingToOpen.remove(it.key());
            toOpen.append(note);
        }
    }
    // Ids of notes that have left the store are not met by the loop above, so they are dropped
    // here.
    for (auto it = m_waitingToOpen.begin(); it != m_waitingToOpen.end();) {
        it = notes.contains(*it) ? std::next(it) : m_waitingToOpen.erase(it);
    }
    openFrontFirst(toOpen);

    // The ids are collected first because dismiss() erases from m_controllers, which would break
    // the loop running over it.
    QStringList gone;
    for (const auto &[id, window] : m_controllers) {
        if (!notes.contains(id)) {
            gone.append(id);
        }
    }
    for (const QString &id : gone) {
        dismiss(id, true);
    }
    // Comes before the lists, as sendLists() asks the main window which editors its tabs hold.
    syncMainWindow();
    sendLists();
    markPagesReady();
}

// Once per run, the first moment every open sticky's page has synced with the
// service: the line that start-up timing reads.
void WindowManager::markPagesReady()
{
    // With no sticky open, or with some still waiting, the moment has not come. One note that is
    // not online also puts it off, and the next sync looks again.
    if (m_pagesReadyMarked || m_controllers.empty() || !m_waitingToOpen.isEmpty()) {
        return;
    }
    const auto &notes = m_store.notes();
    for (const auto &[id, window] : m_controllers) {
        const auto state = notes.constFind(id);
        if (state == notes.cend() || state->status != ConnectionStatus::online) {
            return;
        }
    }
    m_pagesReadyMarked = true;
    qCInfo(lcApp).noquote() << QStringLiteral("pages ready: %1 stickies").arg(m_controllers.size());
    // Every open sticky has drawn: what their first frames took and let go
    // goes back to the system.
    releaseFreedMemory();
}

void WindowManager::sendLists()
{
    // An update that yields no message leaves the last one in place, so an editor opened since
    // then still gets the list although nothing in it has changed.
    if (auto message = m_noteRefs.update(m_store)) {
        m_refsMessage = std::move(message);
    }
    if (auto message = m_noteRefs.projects(m_store)) {
        m_projectsMessage = std::move(message);
    }
    for (const auto &[id, held] : m_controllers) {
        EditorChannel &editor = held->editor();
        if (m_refsMessage) {
            editor.applyNotes(*m_refsMessage);
        }
        if (m_projectsMessage) {
            editor.applyProjects(*m_projectsMessage);
        }
        editor.applyProjectStore(m_store);
    }
    for (EditorHost *editor : tabEditors()) {
        if (m_refsMessage) {
            editor->applyNotes(*m_refsMessage);
        }
        if (m_projectsMessage) {
            editor->applyProjects(*m_projectsMessage);
        }
        editor->applyProjectStore(m_store);
    }
}

// Takes the window out of m_controllers before its animation starts. From then on sticky() no
// longer finds it, and a new window for the same note may open while the old one is still leaving;
// that is why m_dismissing can hold several entries for one id.
void WindowManager::dismiss(const QString &id, bool crumple)
{
    const auto found = m_controllers.find(id);
    if (found == m_controllers.end()) {
        return;
    }
    std::unique_ptr<DeskSticky> going = std::move(found->second);
    m_controllers.erase(found);
    if (m_keyNoteID == id) {
        setKeyNoteID(std::nullopt);
    }
    // Setting the key to none keeps the last key sticky on record, so a dismissed one has to be
    // forgotten separately.
    if (m_lastKeyNoteID == id) {
        m_lastKeyNoteID.reset();
    }
    if (m_selection.contains(id)) {
        StickySelection rest = m_selection;
        rest.ids.remove(id);
        setSelection(std::move(rest));
    }
    DeskSticky *raw = going.get();
    // Stored before dismiss() is called, because the completion may run within that call and must
    // find its entry.
    m_dismissing.emplace(id, std::move(going));
    const auto alive = m_alive;
    raw->window().dismiss(crumple, [this, alive, id, raw] {
        if (!*alive) {
            return;
        }
        // Two windows of the same note may be leaving at once; the pointer tells which of them has
        // finished.
        const auto range = m_dismissing.equal_range(id);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.get() == raw) {
                // The window may still be unwinding the call that ended it:
                // it goes in a later turn.
                std::shared_ptr<DeskSticky> doomed(std::move(it->second));
                m_dismissing.erase(it);
                QMetaObject::invokeMethod(
                    this,
                    [this, alive, doomed]() mutable {
                        // The window is destroyed before the waiters wake, and the flag is read
                        // only afterwards, since this runs in a later turn.
                        doomed.reset();
                        if (*alive) {
                            m_released.wakeAll();
                        }
                    },
                    Qt::QueuedConnection);
                return;
            }
        }
    });
}

// Waits for windows that are already leaving and closes none itself, so closeAll() comes first.
// The flag and the main window's handle are copied into the task because the manager may go while
// it is suspended. The loop is needed as each window that goes wakes the task while others may
// remain.
QCoro::Task<> WindowManager::allClosed()
{
    const auto alive = m_alive;
    const std::shared_ptr<MainWindowHandle> main = m_main;
    while (*alive && !m_dismissing.empty()) {
        co_await m_released.wait();
    }
    // The main window's boards close on their own, flushing first.
    if (main) {
        co_await main->closed();
    }
}

// Cancels pending openings and their timers before dismissing, so none of them brings a sticky
// back. A late ready call from the front page then finds an empty waiting set. Observation is not
// stopped here: while it is on, a later store change can open stickies again, so a caller who
// wants them to stay closed uses stopObserving() as well.
void WindowManager::closeAll()
{
    if (m_searchClientMade) {
        m_searchClientMade->clear();
    }
    m_waitingToOpen.clear();
    m_scrollNext.clear();
    m_pillNext.clear();
    m_lastKeyNoteID.reset();
    if (m_waitingCap != 0) {
        m_clock.unschedule(m_waitingCap);
        m_waitingCap = 0;
    }
    m_waitingFront.reset();
    m_batchOpenedAt.reset();
    if (m_boardPagesLook != 0) {
        m_clock.unschedule(std::exchange(m_boardPagesLook, 0));
    }
    QStringList ids;
    for (const auto &[id, window] : m_controllers) {
        ids.append(id);
    }
    for (const QString &id : ids) {
        dismiss(id, false);
    }
    if (m_main) {
        m_main->close();
    }
}

std::shared_ptr<SearchClient> WindowManager::searchClient()
{
    // Made on first use and then shared. Without an API nothing is stored and null is returned, so
    // the next call tries again. The time function holds the clock and not the manager, so a
    // client kept elsewhere depends on the clock alone.
    if (!m_searchClientMade) {
        if (auto api = m_services.searchAPI ? m_services.searchAPI() : nullptr) {
            m_searchClientMade =
                std::make_shared<SearchClient>(std::move(api), [clock = &m_clock] { return clock->wallMillis(); });
        }
    }
    return m_searchClientMade;
}

// --- Opening -------------------------------------------------------------------

Rect WindowManager::cascade() const
{
    std::optional<Rect> area = m_platform.mainScreenFrame();
    // The sticky being placed is not in the map yet: the first one counts 0 and lands in the
    // centre, the second counts 1 and lands one step away.
    return placement::cascade(area, static_cast<int>(m_controllers.size()));
}

Rect WindowManager::paperFor(const Note &note) const
{
    const QList<Rect> frames = m_platform.visibleFrames();
    if (auto saved = placement::savedPaper(note, frames)) {
        return *saved;
    }
    return cascade();
}

void WindowManager::open(const Note &note)
{
    const QString id = note.id;
    // Taking the hints out makes them hold for one opening. They are spent even when no window can
    // be made; a scroll target, in contrast, stays until a window opens.
    const bool spawn = m_spawnNext.remove(id);
    const bool focus = m_focusNext.remove(id);
    const bool highlight = m_highlightNext.remove(id);
    std::unique_ptr<DeskSticky> made = m_services.makeWindow(note, paperFor(note), *this);
    if (!made) {
        return;
    }
    DeskSticky &held = *made;
    // Entered in the map before it is shown, so that calls the window makes back into the manager
    // find it. Callers make sure the note has no window yet, as this assignment would destroy it.
    // The reference stays good because only the owning pointer moves.
    m_controllers[id] = std::move(made);
    held.window().show(spawn || highlight, focus);
    if (highlight) {
        held.window().highlight(false);
    }
    if (const auto block = m_scrollNext.find(id); block != m_scrollNext.end()) {
        held.editor().scroll(block.value());
        m_scrollNext.erase(block);
    }
}

// Opens the hinted notes at once and makes the first of them the front; without a hint the most
// recent note opens as the front. The rest wait for that page. With A hinted and B and C not, A
// opens now and B and C go into m_waitingToOpen; with no hint and B the most recent, B opens and A
// and C wait.
void WindowManager::openFrontFirst(const QList<Note> &notes)
{
    if (!notes.isEmpty()) {
        // Starts the time limit that stickiesStarting() holds the board pages to; a later batch
        // starts it anew.
        m_batchOpenedAt = m_clock.now();
    }
    std::optional<QString> firstRequested;
    QList<Note> others;
    for (const Note &note : notes) {
        if (hinted(note.id)) {
            if (!firstRequested) {
                firstRequested = note.id;
            }
            open(note);
        } else {
            others.append(note);
        }
    }
    std::stable_sort(others.begin(), others.end(), placement::moreRecent);
    if (others.isEmpty()) {
        return;
    }
    QString front;
    if (firstRequested) {
        front = *firstRequested;
    } else {
        front = others.takeFirst().id;
        open(m_store.notes().value(front).note);
    }
    if (others.isEmpty()) {
        return;
    }
    for (const Note &note : others) {
        m_waitingToOpen.insert(note.id);
    }
    // One front at a time carries the ready call. The former front gives it up, and notes from its
    // batch that still wait open with the new one, since the waiting set is shared.
    if (m_waitingFront) {
        if (EditorChannel *previous = editorOf(*m_waitingFront)) {
            previous->setOnReady({});
        }
    }
    m_waitingFront = front;
    const auto alive = m_alive;
    if (EditorChannel *editor = editorOf(front)) {
        editor->setOnReady([this, alive, front] {
            if (*alive) {
                openWaiting(front);
            }
        });
    }
    if (m_waitingCap != 0) {
        m_clock.unschedule(m_waitingCap);
    }
    // Covers a front page that never reports ready and a front whose window could not be made: the
    // others open after the limit all the same.
    m_waitingCap = m_clock.schedule(kWaitingCap, [this, alive, front] {
        if (*alive) {
            m_waitingCap = 0;
            openWaiting(front);
        }
    });
}

void WindowManager::openWaiting(const QString &frontId)
{
    // Reached from the ready call or from the time limit, whichever comes first; the other one is
    // cancelled here.
    if (m_waitingCap != 0) {
        m_clock.unschedule(m_waitingCap);
        m_waitingCap = 0;
    }
    m_waitingFront.reset();
    if (EditorChannel *editor = editorOf(frontId)) {
        editor->setOnReady({});
    }
    // Emptied before the openings, so a second arrival here finds nothing left to open.
    const QSet<QString> ids = std::exchange(m_waitingToOpen, {});
    for (const QString &id : ids) {
        if (m_controllers.contains(id)) {
            continue;
        }
        const auto entry = m_store.notes().constFind(id);
        if (entry == m_store.notes().cend()) {
            continue;
        }
        const Note &note = entry->note;
        // The store may have changed while the note waited, so it is judged again by the same
        // rules as in sync(). A tear-off may also have opened it by now, which the test above
        // catches.
        if (entry->isDeleting || note.kind == NoteKind::board || (note.layout && !note.layout->open)) {
            continue;
        }
        open(note);
    }
    StickyWindow *front = sticky(frontId);
    if (front && front->isVisible()) {
        const bool noKey = !m_platform.hasKeyWindow();
        // The windows just opened may cover the front sticky, so it is raised again, without
        // making it key. This is skipped when another window has the key, so as not to come up
        // over the place where the person is working.
        if (noKey || front->isKey()) {
            front->orderFront(false);
        }
    }
}

// --- Operations on one sticky -----------------------------------------------

bool WindowManager::hasStickyWindow(const QString &noteId) const
{
    return m_controllers.contains(noteId);
}

StickyWindow *WindowManager::sticky(const QString &noteId) const
{
    // The pointer is borrowed and holds only until the sticky is dismissed, so look it up again
    // rather than keep it. Windows on their way out are not found.
    const auto found = m_controllers.find(noteId);
    return found == m_controllers.end() ? nullptr : &found->second->window();
}

EditorChannel *WindowManager::editorOf(const QString &noteId) const
{
    const auto found = m_controllers.find(noteId);
    return found == m_controllers.end() ? nullptr : &found->second->editor();
}

QStringList WindowManager::openIds() const
{
    // Pills are included; notes waiting to open and windows being dismissed are not.
    QStringList ids;
    for (const auto &[id, window] : m_controllers) {
        ids.append(id);
    }
    return ids;
}

void WindowManager::focus(const QString &noteId, bool highlight)
{
    // A note without a window is left alone, not opened: for that, leave a hint and let the sync
    // open it.
    StickyWindow *window = sticky(noteId);
    if (!window) {
        return;
    }
    activate();
    window->orderFront(true);
    if (highlight) {
        window->highlight(true);
    }
}

void WindowManager::addHint(Hint hint, const QString &noteId)
{
    // A hint only waits in its set and does not arm a sync itself, so it takes effect with the
    // next store change or sync. Giving the same hint twice equals giving it once.
    switch (hint) {
    case Hint::spawn:
        m_spawnNext.insert(noteId);
        break;
    case Hint::focus:
        m_focusNext.insert(noteId);
        break;
    case Hint::highlight:
        m_highlightNext.insert(noteId);
        break;
    case Hint::pill:
        m_pillNext.insert(noteId);
        break;
    }
}

void WindowManager::scrollNext(const QString &noteId, const QString &blockId)
{
    // An open sticky scrolls now; keeping the block would scroll its next
    // window, opened later for something else, to this old place.
    if (EditorChannel *editor = editorOf(noteId)) {
        m_scrollNext.remove(noteId);
        editor->scroll(blockId);
        return;
    }
    // Replaces a block asked for earlier. It also counts as a hint, so a waiting sticky opens at
    // the next sync.
    m_scrollNext.insert(noteId, blockId);
}

void WindowManager::setKeyNoteID(std::optional<QString> id)
{
    if (m_keyNoteID == id) {
        return;
    }
    // Only a real id moves the last key sticky. When A loses the key to nothing, m_keyNoteID is
    // empty while m_lastKeyNoteID still names A.
    if (id) {
        m_lastKeyNoteID = id;
    }
    m_keyNoteID = std::move(id);
    emit keyNoteIDChanged();
}

bool WindowManager::hasVisibleWindow() const
{
    if (m_main && m_main->isVisible()) {
        return true;
    }
    return std::any_of(m_controllers.begin(), m_controllers.end(),
                       [](const auto &entry) { return entry.second->window().isVisible(); });
}

std::optional<Rect> WindowManager::windowFrame(const QString &noteId) const
{
    if (StickyWindow *window = sticky(noteId)) {
        return window->frame();
    }
    return std::nullopt;
}

// Brings a sticky under the pointer and returns its window, or null for a note that is missing,
// being deleted, a board or shown as a pill. An open sticky flies there at the size it shows now,
// so a collapsed one stays collapsed.
StickyWindow *WindowManager::tearOff(const QString &noteId, Point pointer)
{
    const auto entry = m_store.notes().constFind(noteId);
    if (entry == m_store.notes().cend() || entry->isDeleting || entry->note.kind == NoteKind::board) {
        return nullptr;
    }
    if (StickyWindow *window = sticky(noteId)) {
        if (window->isPill() || window->isDismissing()) {
            return nullptr;
        }
        const Rect paper = StickyGeometry::paperOf(window->frame());
        const Point origin = placement::tearOffOrigin(pointer, paper.width, paper.height);
        window->comeToCursor({origin.x, origin.y, paper.width, paper.height});
        return window;
    }
    const placement::TearOff torn = placement::tearOffNew(entry->note, pointer);
    // Stored before the window opens, because open() takes the place from the note's saved layout.
    // The note is read again for the same reason: the entry found above may not carry the new
    // layout.
    m_store.updateLayoutNow(noteId, torn.layout);
    const auto again = m_store.note(noteId);
    if (!again) {
        return nullptr;
    }
    m_spawnNext.insert(noteId);
    open(*again);
    return sticky(noteId);
}

// A sticky without a window still shows its pill: a window opens for it,
// unfocused and without the spawn, and shrinks at once.
void WindowManager::showPill(const Note &note)
{
    std::unique_ptr<DeskSticky> made = m_services.makeWindow(note, paperFor(note), *this);
    if (!made) {
        return;
    }
    StickyWindow *window = &made->window();
    // Kept in the same map as other stickies, so the next sync can morph it back after an undo,
    // and closePill() can find it when the undo time ends.
    m_controllers[note.id] = std::move(made);
    window->show(false, false);
    window->morphToPill(NoteViewModel::undoMessageFor(note));
}

void WindowManager::closePill(const QString &id)
{
    StickyWindow *window = sticky(id);
    // An undo may have turned the pill back into a sticky by now, which must then stay open.
    if (window && window->isPill()) {
        dismiss(id, false);
    }
}

std::optional<WindowManagerPort::StickyShape> WindowManager::stickyShape(const QString &noteId) const
{
    const StickyWindow *window = sticky(noteId);
    if (!window) {
        return std::nullopt;
    }
    return StickyShape{window->expandedPaperFrame(), window->collapsed(), window->isCrossfading()};
}

void WindowManager::post(const QString &noteId, const BridgeIn &message)
{
    // Reaches sticky windows only, not the editors in the main window's tabs. A message for a note
    // without a window is dropped, as is one that gives no JSON.
    EditorChannel *editor = editorOf(noteId);
    if (!editor) {
        return;
    }
    if (const auto json = message.json()) {
        editor->post(*json);
    }
}

void WindowManager::openPopover(const QString &noteId, Popover popover)
{
    StickyWindow *window = sticky(noteId);
    if (!window) {
        return;
    }
    switch (popover) {
    case Popover::share:
        window->setShareOpen(true);
        break;
    case Popover::palette:
        // A collapsed sticky has no room for its colours.
        if (!window->collapsed()) {
            window->setPaletteOpen(true);
        }
        break;
    }
}

void WindowManager::clearSpreadOrigin(const QString &noteId)
{
    if (StickyWindow *window = sticky(noteId)) {
        window->clearSpreadOrigin();
    }
}

void WindowManager::fileAway(const QString &noteId, const Rect &targetFrame, const Rect &origin)
{
    if (StickyWindow *window = sticky(noteId)) {
        // The sticky heads for the middle of the target: for a frame at (100, 200) of 60 by 40
        // that is (130, 220). The origin is where its window ends up once hidden.
        window->fileAway({targetFrame.midX(), targetFrame.midY()}, origin, {});
    }
}

void WindowManager::comeBack(const QString &noteId, const Rect &frame)
{
    if (StickyWindow *window = sticky(noteId)) {
        window->comeBack(frame);
    }
}

void WindowManager::retryEditors()
{
    for (const auto &[id, held] : m_controllers) {
        held->editor().wakeTicket();
    }
    for (EditorHost *editor : tabEditors()) {
        editor->ticket().wake();
    }
}

void WindowManager::removeBlocks(const QStringList &blockIds, const QString &noteId)
{
    post(noteId, BridgeIn::RemoveBlocks{blockIds});
}

bool WindowManager::deliverUpload(const QString &noteId, const QString &localId, const QString &key)
{
    // A sticky is tried before the tabs, and the first editor found is the only one to get the
    // key. False means that no editor here shows the note.
    if (EditorChannel *editor = editorOf(noteId)) {
        editor->deliver(localId, key);
        return true;
    }
    for (EditorHost *editor : tabEditors()) {
        if (editor->noteId() == noteId) {
            editor->deliver(localId, key);
            return true;
        }
    }
    return false;
}

void WindowManager::activate()
{
    m_platform.activate();
}

void WindowManager::showTolvarSettings()
{
    if (m_services.showTolvarSettings) {
        m_services.showTolvarSettings();
    }
}

// --- Main window and boards ----------------------------------------------------

bool WindowManager::boardPagesWait()
{
    // True tells the caller to hold its board pages back until boardPagesMayStart is emitted.
    // False promises no signal, so the caller goes ahead at once. However often this is asked,
    // only one look is scheduled.
    if (!stickiesStarting()) {
        return false;
    }
    if (m_boardPagesLook == 0) {
        lookAtBoardPages();
    }
    return true;
}

bool WindowManager::stickiesStarting() const
{
    // The limit counts from the latest batch, so a page that never gets ready cannot hold the
    // boards back for good. Before a first batch there is nothing to wait for.
    if (!m_batchOpenedAt || m_clock.now() - *m_batchOpenedAt >= kBoardPagesWaitCap) {
        return false;
    }
    if (!m_waitingToOpen.isEmpty()) {
        return true;
    }
    return std::any_of(m_controllers.begin(), m_controllers.end(),
                       [](const auto &entry) { return !entry.second->editor().isReady(); });
}

void WindowManager::lookAtBoardPages()
{
    const auto alive = m_alive;
    m_boardPagesLook = m_clock.schedule(kBoardPagesLook, [this, alive] {
        if (!*alive) {
            return;
        }
        // The timer has fired, so its id is cleared before the next look stores a new one, or
        // before the signal leads someone to ask boardPagesWait() again.
        m_boardPagesLook = 0;
        if (stickiesStarting()) {
            lookAtBoardPages();
        } else {
            emit boardPagesMayStart();
        }
    });
}

void WindowManager::showMain(std::optional<TabItem> home)
{
    if (m_main && m_main->present()) {
        m_main->showMain(home);
    }
}

void WindowManager::openBoard(const QString &id, std::optional<QString> focusNode, bool section)
{
    const auto note = m_store.note(id);
    // A note the store knows must be a board. An id it does not know passes only when a section is
    // asked for.
    if (note ? note->kind != NoteKind::board : !section) {
        return;
    }
    const auto entry = m_store.notes().constFind(id);
    if (entry != m_store.notes().cend() && entry->isDeleting) {
        return;
    }
    if (m_main && m_main->showsBoards()) {
        m_main->openBoard(id, focusNode, section);
    }
}

void WindowManager::openInMain(const TabItem &item, bool newTab)
{
    if (m_main && m_main->present()) {
        m_main->openInMain(item, newTab);
    }
}

bool WindowManager::canShowMain() const
{
    return m_main && m_main->present();
}

bool WindowManager::canShowBoards() const
{
    return m_main && m_main->showsBoards();
}

bool WindowManager::hasMainWindow() const
{
    return m_main && m_main->controller();
}

void WindowManager::showProjectTree()
{
    MainWindowController *const controller = m_main ? m_main->controller() : nullptr;
    if (!controller) {
        return;
    }
    MainWindowModel &model = controller->model();
    // The mode is set before the sidebar is shown, and only when it differs.
    if (model.sidebarMode() != MainWindowModel::SidebarMode::files) {
        model.setSidebarMode(MainWindowModel::SidebarMode::files);
    }
    model.setSidebarVisible(true);
}

bool WindowManager::mainWindowShowsSomething() const
{
    return m_main && m_main->showsSomething();
}

void WindowManager::syncMainWindow()
{
    if (m_main) {
        m_main->sync();
    }
}

bool WindowManager::hasSavedTabs() const
{
    return m_main && m_main->hasSavedTabs();
}

QCoro::Task<> WindowManager::flushBoards(Millis limit)
{
    // The local handle keeps the main window's side alive while the flush is suspended, even if
    // the manager lets go of it meanwhile.
    if (const std::shared_ptr<MainWindowHandle> main = m_main) {
        co_await main->flushBoards(limit);
    }
}

QList<EditorHost *> WindowManager::tabEditors() const
{
    return m_main ? m_main->editorHosts() : QList<EditorHost *>{};
}

// Gives the papers a dragged sticky can snap to. Members of its group move along with it and are
// left out: with A and B selected and C open, dragging A leaves only C. Hidden windows and pills
// offer no edge either.
QList<Rect> WindowManager::paperFrames(const QString &excluding) const
{
    const bool group = inGroup(excluding);
    QList<Rect> papers;
    for (const auto &[id, held] : m_controllers) {
        if (id == excluding || (group && m_selection.contains(id))) {
            continue;
        }
        const StickyWindow &window = held->window();
        if (window.isVisible() && !window.isPill()) {
            papers << StickyGeometry::paperOf(window.frame());
        }
    }
    return papers;
}

// --- The group selection -------------------------------------------------------

bool WindowManager::takesPart(const QString &noteId) const
{
    const StickyWindow *window = sticky(noteId);
    return window && !window->isPill() && !window->isDismissing();
}

bool WindowManager::inGroup(const QString &noteId) const
{
    // A lone selected sticky is not a group, so it drags, snaps and files as if it were not
    // selected.
    return m_selection.contains(noteId) && m_selection.ids.size() >= 2;
}

void WindowManager::setSelection(StickySelection selection)
{
    if (selection == m_selection) {
        return;
    }
    // The new selection is in place before the windows hear of it, so one that asks isSelected()
    // in return gets the new answer. Only windows whose membership changed are told.
    const StickySelection before = std::exchange(m_selection, std::move(selection));
    for (const auto &[id, held] : m_controllers) {
        const bool now = m_selection.contains(id);
        if (now != before.contains(id)) {
            held->window().setSelected(now);
        }
    }
}

// Records where the lead and the selected stickies stand at the press, as the base for moving them
// together. An earlier drag is dropped first, so a press that starts no group drag leaves none
// behind.
void WindowManager::pointerDown(const QString &noteId)
{
    m_groupDrag.reset();
    const StickyWindow *lead = sticky(noteId);
    if (!lead) {
        return;
    }
    QHash<QString, Point> origins;
    for (const QString &id : m_selection.ids) {
        if (id != noteId && takesPart(id)) {
            origins.insert(id, sticky(id)->frame().origin());
        }
    }
    if (auto drag = GroupDrag::prepare(noteId, lead->frame().origin(), m_selection, origins)) {
        m_groupDrag = Dragging{noteId, std::move(*drag)};
    }
}

void WindowManager::stickyMoved(const QString &noteId)
{
    // Followers report their own moves here too. Only the lead passes, otherwise each follower
    // would set the group moving again.
    if (!m_groupDrag || m_groupDrag->lead != noteId) {
        return;
    }
    // A window can also move without a drag, as when a layout is applied; with no button held the
    // group stays where it is.
    if (!m_platform.mouseButtonDown()) {
        return;
    }
    const StickyWindow *lead = sticky(noteId);
    if (!lead) {
        return;
    }
    const QHash<QString, Point> origins = m_groupDrag->drag.origins(lead->frame().origin());
    for (auto it = origins.cbegin(); it != origins.cend(); ++it) {
        // A follower may have been dismissed or become a pill since the press. The test also
        // ensures that the lookup below is not null.
        if (!takesPart(it.key())) {
            continue;
        }
        StickyWindow *follower = sticky(it.key());
        const Rect frame = follower->frame();
        follower->follow({it->x, it->y, frame.width, frame.height});
    }
}

void WindowManager::noteResignedKey(const QString &noteId)
{
    const KeyWindow key = m_platform.keyWindow();
    if (key == KeyWindow::other) {
        // Another sticky reports itself; a panel of ours keeps the key sticky
        // so that it can still act on it.
        return;
    }
    // If another sticky has already reported itself, its id stands here and is left alone.
    if (m_keyNoteID == noteId) {
        setKeyNoteID(std::nullopt);
    }
}

void WindowManager::broadcastDrag(const std::optional<JSONValue> &payload, const QString &fromNoteId)
{
    // The JSON is built once for all receivers. The sticky the drag comes from is left out, and so
    // are pages that are not ready.
    const auto json = BridgeIn(BridgeIn::DropPayload{payload}).json();
    if (!json) {
        return;
    }
    for (const auto &[id, held] : m_controllers) {
        if (id != fromNoteId && held->editor().isReady()) {
            held->editor().post(*json);
        }
    }
}

namespace {

// The final target is delivered as a task, so even the plain answer "none" needs one. A free
// function holds nothing that could be gone when the task runs.
QCoro::Task<std::optional<DropTarget>> noTarget()
{
    co_return std::nullopt;
}

} // namespace

void WindowManager::prepareFiling(NoteDragTracker &tracker, const QString &noteId)
{
    // A project's sticky is never filed, nor is a group.
    if (m_store.projectFolder(noteId) || inGroup(noteId)) {
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    // Read anew at each question, because the note may change folder while the drag lasts.
    const auto current = [this, noteId]() -> std::optional<QString> {
        const auto note = m_store.note(noteId);
        return note ? note->folderId : std::nullopt;
    };
    tracker.dropTarget = [this, alive, noteId, current](Point at) -> std::optional<DropTarget> {
        if (alive.expired()) {
            return std::nullopt;
        }
        // The hint follows each pointer move, also while the target stays the same and no hover
        // change is reported.
        m_dropHint.move(at);
        return dropTargets().target(at, {noteId}, current());
    };
    tracker.finalTarget = [this, alive, noteId, current](Point at) {
        if (alive.expired()) {
            return noTarget();
        }
        // Unlike the answer during the drag, this one is a task and may wait for a board to reply
        // before the drop is decided.
        return dropTargets().settle(at, {noteId}, current());
    };
    tracker.onHover = [this, alive, noteId](const std::optional<DropTarget> &target) {
        if (!alive.expired()) {
            dropHover(noteId, target);
        }
    };
}

DropTargets &WindowManager::dropTargets()
{
    // Made at the first question and kept for later drags; dropEnded() resets what it holds
    // between them.
    if (!m_dropTargets) {
        // Without board pages a board's question goes unanswered and its
        // drop ends empty-handed after the wait.
        m_dropTargets = std::make_unique<DropTargets>(m_clock, [this] { return dropLayers(); }, m_services.askBoard);
    }
    return *m_dropTargets;
}

// Lists the windows a drop could meet, front to back as far as known here: stickies, then boards,
// then our other windows. DropTargets::stack() combines this with the desktop's own list, when
// there is one.
QList<DropLayer> WindowManager::dropLayers() const
{
    QList<DropTargets::OwnWindow> own;
    QSet<quint32> stickyNumbers;
    // Without the desktop's stacking order the key sticky counts as frontmost.
    QList<std::pair<QString, StickyWindow *>> stickies;
    for (const auto &[id, held] : m_controllers) {
        StickyWindow *window = &held->window();
        if (window->isKey()) {
            stickies.prepend({id, window});
        } else {
            stickies.append({id, window});
        }
    }
    for (const auto &[id, window] : stickies) {
        // Pills, hidden, leaving and filed-away stickies cannot take a drop.
        if (!window->isVisible() || window->isPill() || window->isDismissing() || window->isFiledAway()) {
            continue;
        }
        const Rect paper = StickyGeometry::paperOf(window->frame());
        const auto folder = m_store.projectFolder(id);
        // Only a project's own sticky carries a project to file into. An ordinary sticky is listed
        // too, since it can lie over one.
        const DropLayer layer =
            folder ? DropLayer::projectSticky(paper, id, folder->id, folder->name) : DropLayer::other(paper, id);
        own << DropTargets::OwnWindow{window->windowNumber(), layer, true};
    }
    // Includes the visible pills passed over above. The platform's list may name them as well, and
    // without their numbers the loop below would bring them in as ordinary windows.
    for (const auto &[id, held] : m_controllers) {
        if (held->window().isVisible()) {
            stickyNumbers.insert(held->window().windowNumber());
        }
    }
    // A board lies in front of the rest of the window that shows it.
    if (m_services.boardWindows) {
        own << m_services.boardWindows();
    }
    for (const DropTargets::OwnWindow &other : m_platform.otherWindows()) {
        if (!stickyNumbers.contains(other.number)) {
            own << other;
        }
    }
    return DropTargets::stack(own, m_platform.screenWindows(), QCoreApplication::applicationPid(),
                              m_platform.primaryHeight());
}

void WindowManager::dropHover(const QString &noteId, const std::optional<DropTarget> &target)
{
    // The old target goes dark before the new one lights up, so no more than one is lit when the
    // pointer passes straight from one to the other.
    if (m_hovered && m_hovered->target) {
        highlight(*m_hovered->target, false);
    }
    m_hovered = Hovered{noteId, target};
    if (target) {
        highlight(*target, true);
        m_dropHint.show(target->name, m_platform.mouseLocation());
    } else {
        m_dropHint.hide();
    }
    if (StickyWindow *window = sticky(noteId)) {
        window->setFilingPreview(target.has_value());
    }
}

void WindowManager::highlight(const DropTarget &target, bool on)
{
    // A project's sticky lights up itself. A board is sent the project to light up, or none to
    // clear it.
    if (target.source == DropTarget::Source::projectWindow) {
        if (StickyWindow *window = sticky(target.sourceId)) {
            window->setDropTargeted(on);
        }
    } else if (m_services.boardHint) {
        m_services.boardHint(target.sourceId, on ? std::optional<QString>(target.projectId) : std::nullopt);
    }
}

void WindowManager::dropEnded()
{
    if (m_hovered && m_hovered->target) {
        highlight(*m_hovered->target, false);
    }
    m_hovered.reset();
    m_dropHint.hide();
    // This resets the object's contents and keeps the object, unlike the destructor, which lets go
    // of the object itself. It is null when no drag has asked for a target yet.
    if (m_dropTargets) {
        m_dropTargets->reset();
    }
}

// --- What a sticky window asks of the desk ----------------------------------------

QList<Rect> WindowManager::visibleFrames() const
{
    return m_platform.visibleFrames();
}

// A remote layout waits while any button is down: the person may be moving
// or resizing the window.
bool WindowManager::mouseButtonDown() const
{
    return m_platform.anyButtonDown();
}

bool WindowManager::reduceMotion() const
{
    return m_platform.reduceMotion();
}

bool WindowManager::isSelected(const QString &id) const
{
    return m_selection.contains(id);
}

bool WindowManager::clearSelection()
{
    // The result tells the caller whether there was a selection to clear.
    if (m_selection.isEmpty()) {
        return false;
    }
    setSelection({});
    return true;
}

void WindowManager::toggleSelected(const QString &id)
{
    // Changed on a copy, because setSelection() compares with m_selection: an edit in place would
    // look like no change and no window would be told.
    StickySelection selection = m_selection;
    selection.toggle(id);
    setSelection(std::move(selection));
}

void WindowManager::becameKey(const QString &id)
{
    // When the key passes from sticky A to B, either order of the two reports ends with B: a late
    // report from A no longer matches the recorded id, and an early one is followed by this call.
    setKeyNoteID(id);
}

void WindowManager::resignedKey(const QString &id)
{
    noteResignedKey(id);
}

void WindowManager::showGuides(const QList<Guide> &guides)
{
    m_guides.show(guides);
}

// This desktop has no haptic device to tap.
void WindowManager::alignmentFeedback() {}

} // namespace vx
