#pragma once

#include "mainwindow/main_window_app.h"
#include "mainwindow/main_window_port.h"
#include "mainwindow/tab_host.h"
#include "platform/wait_list.h"
#include "stores/notes_store.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace vx::test {

// What the fakes below did, in order ("build sticky:a", "tear down sticky:a").
using HostLog = std::shared_ptr<QStringList>;

// Notes and block ids pile up in call order, while a handler replaces the one before it. A test
// fires titleOffscreen or pane itself, and must check that one was set first, since calling an
// empty std::function throws.
class FakeStickyHost final : public StickyTabHost {
public:
    FakeStickyHost(QString noteId, HostLog log) : m_noteId(std::move(noteId)), m_log(std::move(log)) {}

    QQuickItem *view() const override { return nullptr; }
    QString noteId() const override { return m_noteId; }
    EditorHost *editorHost() const override { return nullptr; }
    void apply(const Note &note) override { applied.append(note); }
    void scrollToBlock(const QString &blockId) override { scrolled.append(blockId); }
    void setTitleOffscreenHandler(std::function<void(bool)> handler) override { titleOffscreen = std::move(handler); }
    void setPaneHandler(std::function<void(const std::optional<BridgeOut::PaneSide> &)> handler) override
    {
        pane = std::move(handler);
    }
    void tearDown() override { m_log->append(QStringLiteral("tear down sticky:") + m_noteId); }

    QList<Note> applied;
    QStringList scrolled;
    std::function<void(bool)> titleOffscreen;
    std::function<void(const std::optional<BridgeOut::PaneSide> &)> pane;

private:
    QString m_noteId;
    HostLog m_log;
};

// A board whose page never confirms a flush: each flush lasts its timeout.
class FakeBoardHost final : public BoardTabHost {
public:
    // Inside the initialiser, callbacks names the parameter, which hides the member of the same
    // name. The member is public so that a test can call back as the board would.
    FakeBoardHost(QString noteId, BoardTabCallbacks callbacks, HostLog log, std::shared_ptr<Clock> clock)
        : callbacks(std::move(callbacks)), m_noteId(std::move(noteId)), m_log(std::move(log)), m_clock(std::move(clock))
    {
    }

    QQuickItem *view() const override { return nullptr; }
    void focus(const QString &nodeId) override { focused.append(nodeId); }
    QCoro::Task<> flushRender(Millis timeout) override
    {
        // The coroutine's own copy keeps the clock alive if the host is destroyed during the
        // sleep. Nothing after the await may touch a member for the same reason.
        const std::shared_ptr<Clock> clock = m_clock;
        co_await clock->sleep(timeout);
    }
    void setPanelsWindow(QWindow *) override {}
    void close() override { m_log->append(QStringLiteral("close board:") + m_noteId); }
    void showView(BoardView view) override { sent.append(view == BoardView::map ? "view map" : "view graph"); }
    // Commands are logged by their enum number, so reordering BoardCommand changes the texts that
    // tests compare.
    void runCommand(BoardCommand command) override { sent.append(QStringLiteral("command %1").arg(static_cast<int>(command))); }

    BoardTabCallbacks callbacks;
    QStringList focused;
    // What reached the page.
    QStringList sent;

private:
    QString m_noteId;
    HostLog m_log;
    std::shared_ptr<Clock> m_clock;
};

class FakeHosts final : public TabHostFactory {
public:
    explicit FakeHosts(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}

    std::unique_ptr<StickyTabHost> makeSticky(const QString &noteId) override
    {
        log->append(QStringLiteral("build sticky:") + noteId);
        auto host = std::make_unique<FakeStickyHost>(noteId, log);
        // The caller owns the host. This pointer is good only while that owner keeps it, and the
        // next build replaces it.
        lastSticky = host.get();
        return host;
    }
    std::unique_ptr<BoardTabHost> makeBoard(const QString &noteId, BoardTabCallbacks callbacks) override
    {
        // A refused board leaves no log entry, and lastBoard still points to the one built before.
        // This switch is separate from boardTabs, which only sets the answer of makesBoards().
        if (!boards) {
            return nullptr;
        }
        log->append(QStringLiteral("build board:") + noteId);
        auto host = std::make_unique<FakeBoardHost>(noteId, std::move(callbacks), log, m_clock);
        lastBoard = host.get();
        return host;
    }

    // Whether the application shows boards in tabs (it does not until told).
    bool makesBoards() const override { return boardTabs; }
    // While boards are held, closedBoardsGone() waits for releaseBoards().
    QCoro::Task<> closedBoardsGone() override
    {
        // Holding the shared state here lets a waiter outlast the factory. The flag is tested
        // again after each wake, because holdBoards() may have been called once more by then; with
        // nothing held, the task ends without waiting.
        const std::shared_ptr<Held> held = m_held;
        while (held->held) {
            co_await held->released.wait();
        }
    }
    void holdBoards() { m_held->held = true; }
    void releaseBoards()
    {
        // The flag must fall before the wake: a waiter that resumes inside wakeAll() would
        // otherwise still see it set and go back to waiting.
        m_held->held = false;
        m_held->released.wakeAll();
    }

    HostLog log = std::make_shared<QStringList>();
    bool boards = true;
    bool boardTabs = false;
    FakeStickyHost *lastSticky = nullptr;
    FakeBoardHost *lastBoard = nullptr;

private:
    struct Held {
        bool held = false;
        WaitList released;
    };
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Held> m_held = std::make_shared<Held>();
};

// Shared by the test and FakeWindow. The counters tell how often a call came, visible only the
// outcome of the last show or hide; closing sets closed and leaves visible alone.
struct WindowRecord {
    int shows = 0;
    int activations = 0;
    int hides = 0;
    bool visible = false;
    bool closed = false;
    QString title;
    // The platform window standing in for the main window, if any.
    QWindow *platformWindow = nullptr;
};

class FakeWindow final : public MainWindowPort {
public:
    explicit FakeWindow(std::shared_ptr<WindowRecord> record) : m_record(std::move(record)) {}
    void show() override
    {
        ++m_record->shows;
        m_record->visible = true;
    }
    void activate() override { ++m_record->activations; }
    void hide() override
    {
        ++m_record->hides;
        m_record->visible = false;
    }
    bool isVisible() const override { return m_record->visible; }
    void setTitle(const QString &title) override { m_record->title = title; }
    QWindow *window() const override { return m_record->platformWindow; }
    void close() override { m_record->closed = true; }

private:
    std::shared_ptr<WindowRecord> m_record;
};

// Keeps references to the store and the defaults, so both must outlive it. Requests are logged in
// calls in order, with their arguments where they have any.
class FakeApp final : public MainWindowApp {
public:
    FakeApp(NotesStore &store, Defaults &defaults) : m_store(store), m_defaults(defaults) {}

    NotesStore &store() override { return m_store; }
    Defaults &defaults() override { return m_defaults; }
    std::weak_ptr<ProjectAggregatesAPI> aggregatesAPI() override { return {}; }
    std::shared_ptr<ActivitySearchAPI> activityAPI() override { return activity; }
    std::shared_ptr<SearchClient> searchClient() override { return search; }
    std::optional<QString> sharedTeamBoard() const override { return teamBoard; }
    bool isLiveBoard(const QString &id) const override
    {
        const auto note = m_store.notes().value(id);
        // value() gives a default note for an unknown id, so contains() is what rules such an id
        // out.
        return m_store.notes().contains(id) && note.note.kind == NoteKind::board && !note.isDeleting;
    }
    void openNote(const QString &id, bool highlight) override
    {
        calls.append(QStringLiteral("openNote:") + id + (highlight ? QStringLiteral(":highlight") : QString()));
    }
    void activate() override { calls.append(QStringLiteral("activate")); }
    bool tearOff(const QString &stickyId, Point point) override
    {
        calls.append(QStringLiteral("tearOff:%1@%2,%3").arg(stickyId).arg(point.x).arg(point.y));
        return tearOffGivesWindow;
    }
    void showPalette() override { calls.append(QStringLiteral("palette")); }
    void pickSticky(std::function<void(std::optional<QString>)> done) override
    {
        calls.append(QStringLiteral("pick"));
        // The answer comes before pickSticky() returns, so the caller must be ready for it at
        // once. Unless a test sets picked, it is nullopt.
        done(picked);
    }

    std::optional<QString> teamBoard;
    std::shared_ptr<ActivitySearchAPI> activity;
    std::shared_ptr<SearchClient> search;
    bool tearOffGivesWindow = true;
    std::optional<QString> picked;
    QStringList calls;

private:
    NotesStore &m_store;
    Defaults &m_defaults;
};

} // namespace vx::test
