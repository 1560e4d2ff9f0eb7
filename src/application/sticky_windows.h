#pragma once

#include "application/window_rules.h"
#include "platform/cancel.h"
#include "platform/clock.h"
#include "stores/notes_store.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <map>
#include <memory>

namespace vx {

// One sticky window as the window manager drives it.
class StickyWindowPort {
public:
    virtual ~StickyWindowPort() = default;

    // Shows the window, with the spawn animation and/or made key.
    virtual void show(bool spawn, bool focus) = 0;
    virtual void highlight() = 0;
    // Follows the note's current state (cheap when nothing changed).
    virtual void apply(const Note &note) = 0;
    // Closes the window (vanishing as a pill, crumpling or fading) and calls
    // `done` once it is gone.
    virtual void dismiss(bool crumple, std::function<void()> done) = 0;
    virtual bool isPill() const = 0;
    virtual void scrollToBlock(const QString &blockId) = 0;
    // Told each time the window's editor page reports ready; none clears it.
    virtual void setOnReady(std::function<void()> onReady) = 0;
    // Puts the visible window in front again without making it key, when
    // no other window of the application is key.
    virtual void keepInFront() = 0;
    // The window's frame, margins included.
    virtual window_rules::ScreenRect frame() const = 0;
    // Springs the window so that its paper lands on `paper` (tear-off).
    virtual void comeToCursor(const window_rules::ScreenRect &paper) = 0;
};

// Where sticky windows come from, and the screens they go on.
class StickyWindowMaker {
public:
    virtual ~StickyWindowMaker() = default;
    virtual std::unique_ptr<StickyWindowPort> make(const Note &note, const window_rules::ScreenRect &paper) = 0;
    virtual QList<window_rules::ScreenRect> visibleFrames() const = 0;
    // The visible frame of the main screen, none without a screen.
    virtual std::optional<window_rules::ScreenRect> mainArea() const = 0;
};

// The sticky windows kept in step with the notes store: every sticky that is
// open and not being deleted has a window, and no other does. Stickies that
// become visible together open front first: the requested ones at once, the
// most recent of the rest, and the others once its page is ready or 0.6 s
// later. Main thread only.
class StickyWindows {
public:
    static constexpr Millis kWaitingCap = 600ms;

    StickyWindows(NotesStore &store, std::shared_ptr<Clock> clock, StickyWindowMaker &maker);
    ~StickyWindows();

    // Hints for the window that opens next for a note.
    QSet<QString> spawnNext;
    QSet<QString> focusNext;
    QSet<QString> highlightNext;
    QHash<QString, QString> scrollNext;

    // Reconciles the windows with the store once.
    void sync();
    // Every window closes (fading); nothing waits any more.
    void closeAll();
    // Brings a sticky out of a list to the pointer: its window moves there,
    // or opens there with the spawn animation, its layout stored open. None
    // for a board, a sticky being deleted or shown as a pill, or an unknown
    // one.
    StickyWindowPort *tearOff(const QString &noteId, QPointF pointer);

    StickyWindowPort *window(const QString &noteId) const;
    const QSet<QString> &waiting() const { return m_waiting; }
    int openCount() const { return static_cast<int>(m_windows.size()); }
    int dismissingCount() const { return static_cast<int>(m_dismissing.size()); }

private:
    bool hinted(const QString &id) const;
    void open(const Note &note);
    void openFrontFirst(const QList<Note> &notes);
    void openWaiting(const QString &front);
    void dismiss(const QString &id, bool crumple);

    NotesStore &m_store;
    std::shared_ptr<Clock> m_clock;
    StickyWindowMaker &m_maker;
    std::map<QString, std::unique_ptr<StickyWindowPort>> m_windows;
    // Windows playing their closing animation, kept until it ends.
    std::map<quint64, std::unique_ptr<StickyWindowPort>> m_dismissing;
    quint64 m_nextDismissal = 0;
    QSet<QString> m_waiting;
    std::optional<QString> m_waitingFront;
    std::optional<CancelSource> m_waitingCap;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
