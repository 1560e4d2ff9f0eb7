/*
 * Keeps the sticky windows on screen in step with the notes store. sync() compares each note with
 * its window, lets the window rules choose an action, and then opens or dismisses windows
 * accordingly. When several notes are to open, those asked for come first, or else a single front
 * one, and the rest wait until the front window is ready or a time cap ends. Windows being
 * dismissed move to a separate map until their animation reports its end. Callbacks that may
 * outlive this object check the shared m_alive flag first.
 */
#include "application/sticky_windows.h"

#include "platform/logging.h"
#include "platform/spawn.h"

namespace vx {

using window_rules::Action;
using window_rules::NoteOnScreen;

StickyWindows::StickyWindows(NotesStore &store, std::shared_ptr<Clock> clock, StickyWindowMaker &maker)
    : m_store(store), m_clock(std::move(clock)), m_maker(maker)
{
}

StickyWindows::~StickyWindows()
{
    *m_alive = false;
    // Cancelling ends the sleep early; the flag cleared above stops any callback that still runs
    // from touching this object.
    if (m_waitingCap) {
        m_waitingCap->cancel();
    }
}

StickyWindowPort *StickyWindows::window(const QString &noteId) const
{
    const auto found = m_windows.find(noteId);
    return found == m_windows.end() ? nullptr : found->second.get();
}

bool StickyWindows::hinted(const QString &id) const
{
    return spawnNext.contains(id) || focusNext.contains(id) || highlightNext.contains(id) || scrollNext.contains(id);
}

void StickyWindows::sync()
{
    QList<Note> toOpen;
    const auto &notes = m_store.notes();
    for (auto entry = notes.cbegin(); entry != notes.cend(); ++entry) {
        const Note &note = entry->note;
        StickyWindowPort *existing = window(note.id);
        NoteOnScreen state;
        state.board = note.kind == NoteKind::board;
        state.deleting = entry->isDeleting;
        // A note without a stored layout counts as open.
        state.layoutOpen = !note.layout || note.layout->open;
        state.window = !existing ? NoteOnScreen::Window::none
                       : existing->isPill() ? NoteOnScreen::Window::pill
                                            : NoteOnScreen::Window::open;
        state.waiting = m_waiting.contains(note.id);
        state.hinted = hinted(note.id);
        switch (window_rules::reconcile(state)) {
        case Action::none:
            m_waiting.remove(note.id);
            break;
        case Action::keep:
        case Action::wait:
            break;
        case Action::apply:
            existing->apply(note);
            break;
        case Action::fade:
        case Action::crumple:
            // The deleting flag picks the animation: a note being deleted crumples, one merely
            // closed fades.
            dismiss(note.id, state.deleting);
            break;
        case Action::open:
            // The note leaves the waiting set here; openFrontFirst() puts it back if it has to
            // wait behind the front window.
            m_waiting.remove(note.id);
            toOpen.append(note);
            break;
        }
    }
    // Ids whose notes have left the store would otherwise stay in the waiting set, as the loop
    // above visits stored notes only.
    for (auto id = m_waiting.begin(); id != m_waiting.end();) {
        id = notes.contains(*id) ? std::next(id) : m_waiting.erase(id);
    }
    openFrontFirst(toOpen);
    // Collected first because dismiss() erases from m_windows, which would break the loop over it.
    QStringList gone;
    for (const auto &[id, window] : m_windows) {
        if (!notes.contains(id)) {
            gone.append(id);
        }
    }
    for (const QString &id : gone) {
        dismiss(id, true);
    }
}

void StickyWindows::open(const Note &note)
{
    // Each hint is removed as it is read, so it affects a single opening.
    const bool spawn = spawnNext.remove(note.id);
    const bool focus = focusNext.remove(note.id);
    const bool highlight = highlightNext.remove(note.id);
    const window_rules::ScreenRect paper =
        window_rules::paper(note.layout, m_maker.visibleFrames(), m_maker.mainArea(), openCount());
    auto made = m_maker.make(note, paper);
    StickyWindowPort *window = made.get();
    m_windows.insert_or_assign(note.id, std::move(made));
    window->show(spawn || highlight, focus);
    if (highlight) {
        window->highlight();
    }
    if (const auto block = scrollNext.find(note.id); block != scrollNext.end()) {
        window->scrollToBlock(*block);
        scrollNext.erase(block);
    }
}

void StickyWindows::openFrontFirst(const QList<Note> &notes)
{
    window_rules::OpeningOrder order =
        window_rules::openingOrder(notes, [this](const QString &id) { return hinted(id); });
    for (const Note &note : order.requested) {
        open(note);
    }
    if (order.others.isEmpty()) {
        return;
    }
    // With A requested and B and C as others, A is the front and B and C wait. With nothing
    // requested, B opens as the front and only C waits.
    QString front;
    if (!order.requested.isEmpty()) {
        front = order.requested.first().id;
    } else {
        const Note first = order.others.takeFirst();
        front = first.id;
        open(first);
    }
    if (order.others.isEmpty()) {
        return;
    }
    for (const Note &note : order.others) {
        m_waiting.insert(note.id);
    }
    // A new front takes over everything still waiting, so the earlier front's readiness must no
    // longer release it.
    if (m_waitingFront) {
        if (StickyWindowPort *previous = window(*m_waitingFront)) {
            previous->setOnReady(nullptr);
        }
    }
    m_waitingFront = front;
    const auto alive = m_alive;
    if (StickyWindowPort *frontWindow = window(front)) {
        frontWindow->setOnReady([this, alive, front] {
            if (*alive) {
                openWaiting(front);
            }
        });
    }
    // The cap restarts for the new front; whichever comes first, its readiness or the end of the
    // sleep, calls openWaiting().
    if (m_waitingCap) {
        m_waitingCap->cancel();
    }
    m_waitingCap.emplace();
    spawn(lcApp(), "waiting cap", [this, alive, front, token = m_waitingCap->token()]() -> QCoro::Task<> {
        const bool ran = co_await m_clock->sleep(kWaitingCap, token);
        // A cancelled sleep yields false, and the flag is checked before any member is used
        // because the object may have gone meanwhile.
        if (ran && *alive) {
            openWaiting(front);
        }
    });
}

void StickyWindows::openWaiting(const QString &front)
{
    if (m_waitingCap) {
        m_waitingCap->cancel();
        m_waitingCap.reset();
    }
    m_waitingFront.reset();
    StickyWindowPort *frontWindow = window(front);
    if (frontWindow) {
        frontWindow->setOnReady(nullptr);
    }
    // Takes the whole set and leaves it empty, so that opening windows cannot disturb this loop.
    const QSet<QString> waiting = std::exchange(m_waiting, {});
    const auto &notes = m_store.notes();
    for (const QString &id : waiting) {
        const auto entry = notes.constFind(id);
        // Things may have changed during the wait: a note torn off already has its window, and
        // others may have been deleted or closed.
        if (window(id) || entry == notes.cend() || entry->isDeleting || entry->note.kind == NoteKind::board ||
            (entry->note.layout && !entry->note.layout->open)) {
            continue;
        }
        open(entry->note);
    }
    // Done last, after the other windows have been shown.
    if (frontWindow) {
        frontWindow->keepInFront();
    }
}

void StickyWindows::dismiss(const QString &id, bool crumple)
{
    auto found = m_windows.find(id);
    if (found == m_windows.end()) {
        return;
    }
    // The serial, not the note's id, names the dismissal, so a note can be reopened and dismissed
    // again while its earlier window is still leaving.
    const quint64 serial = m_nextDismissal++;
    StickyWindowPort *window = found->second.get();
    // Stored before the animation starts, so the window stays alive during it and a callback that
    // comes at once finds its entry.
    m_dismissing.emplace(serial, std::move(found->second));
    m_windows.erase(found);
    const auto alive = m_alive;
    window->dismiss(crumple, [this, alive, serial] {
        if (*alive) {
            m_dismissing.erase(serial);
        }
    });
}

StickyWindowPort *StickyWindows::tearOff(const QString &noteId, QPointF pointer)
{
    const auto entry = m_store.notes().constFind(noteId);
    if (entry == m_store.notes().cend() || entry->isDeleting || entry->note.kind == NoteKind::board) {
        return nullptr;
    }
    if (StickyWindowPort *existing = window(noteId)) {
        // A pill is not torn off; the caller gets null.
        if (existing->isPill()) {
            return nullptr;
        }
        existing->comeToCursor(window_rules::tearOffPaper(existing->frame(), pointer));
        return existing;
    }
    const window_rules::TearOff torn = window_rules::tearOffNew(noteId, entry->note.layout, pointer);
    m_store.updateLayoutNow(noteId, torn.layout);
    // Looked up again because the layout update may have changed the store, leaving the earlier
    // iterator stale and its note out of date.
    const auto stored = m_store.notes().constFind(noteId);
    if (stored == m_store.notes().cend()) {
        return nullptr;
    }
    spawnNext.insert(noteId);
    open(stored->note);
    return window(noteId);
}

void StickyWindows::closeAll()
{
    // Cleared before the windows go, so that neither the cap nor a ready front opens the notes
    // that were waiting.
    m_waiting.clear();
    if (m_waitingCap) {
        m_waitingCap->cancel();
        m_waitingCap.reset();
    }
    m_waitingFront.reset();
    QStringList ids;
    for (const auto &[id, window] : m_windows) {
        ids.append(id);
    }
    for (const QString &id : ids) {
        dismiss(id, false);
    }
}

} // namespace vx
