#pragma once

#include "desk/desk_platform.h"
#include "desk/desk_sticky.h"
#include "desk/window_manager_port.h"
#include "editor/editor_note_refs.h"
#include "notewindow/drop_hint_panel.h"
#include "notewindow/drop_targets.h"
#include "notewindow/note_drag_tracker.h"
#include "notewindow/note_window_services.h"
#include "notewindow/snap_guides.h"
#include "notewindow/sticky_chrome.h"
#include "platform/cancel.h"
#include "platform/clock.h"
#include "platform/wait_list.h"
#include "editor/json_value.h"
#include "library/search_client.h"
#include "mainwindow/main_window_handle.h"
#include "stores/notes_store.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vx {

// Owns the sticky windows and keeps them equal to the notes store: every
// sticky whose layout is open has a window at its place, and the windows of
// closed, deleted and vanished stickies go. A batch of stickies opens front
// first. It is the desk every sticky window stands on. Main thread only.
class WindowManager : public QObject, public WindowManagerPort, public NoteWindowDesk {
    Q_OBJECT
    Q_PROPERTY(QString keyNoteID READ keyNoteIDText NOTIFY keyNoteIDChanged)
public:
    static constexpr Millis kWaitingCap = 600ms;
    // Board pages wait for the stickies of a batch at most this long after
    // it began opening; whether they still wait is looked at this often.
    static constexpr Millis kBoardPagesWaitCap = 3s;
    static constexpr Millis kBoardPagesLook = 50ms;

    using KeyWindow = DeskPlatform::KeyWindow;

    // What the manager stands on besides the store and the desktop.
    struct Services {
        // Makes a sticky's window at `paper` on this desk, not yet shown.
        std::function<std::unique_ptr<DeskSticky>(const Note &note, const Rect &paper, NoteWindowDesk &desk)>
            makeWindow;
        // The assistant settings window, where it is plugged in.
        std::function<void()> showTolvarSettings;
        // The boards the main window shows (areas of its window, front
        // first), the question to a board's page and its project highlight.
        std::function<QList<DropTargets::OwnWindow>()> boardWindows;
        DropTargets::AskBoard askBoard;
        std::function<void(const QString &boardId, const std::optional<QString> &folderId)> boardHint;
        // The service's activity and search, where there is one.
        std::function<std::shared_ptr<ActivitySearchAPI>()> searchAPI;
    };

    WindowManager(NotesStore &store, Clock &clock, DeskPlatform &platform, Services services,
                  QObject *parent = nullptr);
    ~WindowManager() override;

    // Makes the main window on this desk with `make`, where this application
    // has one: once, after the desk, since what the main window's tabs stand
    // on (the editor pages' services, the boards) calls on the desk.
    using MainWindowMaker = std::function<std::shared_ptr<MainWindowHandle>(WindowManager &desk)>;
    void makeMainWindow(const MainWindowMaker &make);

    // --- WindowManagerPort ----------------------------------------------------
    void observe() override;
    void stopObserving() override;
    void sync() override;
    void closeAll() override;
    // Ends once no sticky window is still on its way out (its page torn
    // down and the window released) and the main window's closed boards are
    // gone with their pages.
    QCoro::Task<> allClosed() override;
    void showMain(std::optional<TabItem> home) override;
    void openBoard(const QString &id, std::optional<QString> focusNode, bool section) override;
    void openInMain(const TabItem &item, bool newTab) override;
    bool canShowMain() const override;
    bool canShowBoards() const override;
    bool hasMainWindow() const override;
    bool mainWindowShowsSomething() const override;
    void syncMainWindow() override;
    bool hasSavedTabs() const override;
    QCoro::Task<> flushBoards(Millis limit) override;
    bool hasStickyWindow(const QString &noteId) const override;
    std::optional<StickyShape> stickyShape(const QString &noteId) const override;
    void post(const QString &noteId, const BridgeIn &message) override;
    void openPopover(const QString &noteId, Popover popover) override;
    void clearSpreadOrigin(const QString &noteId) override;
    void focus(const QString &noteId, bool highlight) override;
    void addHint(Hint hint, const QString &noteId) override;
    std::optional<QString> keyNoteID() const override { return m_keyNoteID; }
    std::optional<QString> lastKeyNoteID() const override { return m_lastKeyNoteID; }
    // The person moved on inside the main window: the last key sticky is no
    // longer where they were.
    void forgetLastKeyNote() { m_lastKeyNoteID.reset(); }
    bool hasVisibleWindow() const override;
    void retryEditors() override;
    bool deliverUpload(const QString &noteId, const QString &localId, const QString &key) override;
    void installPaletteShortcut() override {}
    void activate() override;
    void showTolvarSettings() override;
    void showProjectTree() override;

    // The application's one search client, made on first use and shared by
    // the main window's list search and every palette; none without the
    // service. Its answers are forgotten when every window closes at
    // sign-out.
    std::shared_ptr<SearchClient> searchClient();
    // The service facet of the activity feed and the search; none without a
    // service.
    std::shared_ptr<ActivitySearchAPI> activitySearchAPI() const
    {
        return m_services.searchAPI ? m_services.searchAPI() : nullptr;
    }

    // --- Sticky windows ---------------------------------------------------------
    // The open sticky window of a note; none without one (a window that is
    // going away does not count).
    StickyWindow *sticky(const QString &noteId) const;
    void setKeyNoteID(std::optional<QString> id);
    // The editor of the sticky opened next for `noteId` scrolls to the block.
    void scrollNext(const QString &noteId, const QString &blockId);
    std::optional<Rect> windowFrame(const QString &noteId) const override;
    // Brings a sticky out under the pointer; none for a board, a note being
    // deleted, or a window that is a pill or going away.
    StickyWindow *tearOff(const QString &noteId, Point pointer);
    void removeBlocks(const QStringList &blockIds, const QString &noteId);
    // The papers of the other visible stickies that are not pills: what a
    // moved, resized or torn-off sticky snaps to. A member of a selection of
    // several snaps to nothing of its own group.
    QList<Rect> paperFrames(const QString &excluding) const override;

    // --- The group selection -------------------------------------------------------
    const StickySelection &selection() const { return m_selection; }
    // Shows each open sticky whether it is selected now; an equal selection
    // changes nothing.
    void setSelection(StickySelection selection);
    // A pointer-down on a sticky (after the selection was edited): a member
    // of a selection of several leads a group drag of the others.
    void pointerDown(const QString &noteId) override;
    void clearGroupDrag() override { m_groupDrag.reset(); }
    bool hasGroupDrag() const { return m_groupDrag.has_value(); }
    // The user moved the sticky's window: the followers of its group drag
    // keep their offsets from it while the button is down.
    void stickyMoved(const QString &noteId) override;
    // The sticky's window stopped being key: it stays the key sticky while
    // another of this application's panels has the keyboard.
    void noteResignedKey(const QString &noteId);

    // A block drag one sticky's page reports (none: it ended) reaches the
    // pages of every other open and ready sticky.
    void broadcastDrag(const std::optional<JSONValue> &payload, const QString &fromNoteId);

    // --- Dropping a dragged sticky onto a project -------------------------------
    // Readies the project look-up of a title-bar drag of `noteId`; a
    // project's own sticky files nowhere.
    void prepareFiling(NoteDragTracker &tracker, const QString &noteId) override;
    DropTargets &dropTargets();
    // This application's drop areas merged with the desktop's windows, front to back.
    QList<DropLayer> dropLayers() const;
    void dropHover(const QString &noteId, const std::optional<DropTarget> &target);
    void highlight(const DropTarget &target, bool on);
    // The end of every title-bar drag.
    void dropEnded() override;

    // --- What a sticky window asks of the desk ------------------------------------
    QList<Rect> visibleFrames() const override;
    bool mouseButtonDown() const override;
    bool reduceMotion() const override;
    bool isSelected(const QString &id) const override;
    bool clearSelection() override;
    void toggleSelected(const QString &id) override;
    void becameKey(const QString &id) override;
    void closePill(const QString &id) override;
    void resignedKey(const QString &id) override;
    void showGuides(const QList<Guide> &guides) override;
    void alignmentFeedback() override;

    // Filing (a refused filing, or a sticky that stays, comes back).
    void fileAway(const QString &noteId, const Rect &targetFrame, const Rect &origin) override;
    void comeBack(const QString &noteId, const Rect &frame) override;

    // What tests and the status reports read.
    QStringList openIds() const;
    QSet<QString> waiting() const { return m_waitingToOpen; }
    // The blocks the next windows of these stickies scroll to when they open.
    QHash<QString, QString> pendingScrolls() const { return m_scrollNext; }
    bool isObserving() const { return m_observing; }
    int dismissingCount() const { return static_cast<int>(m_dismissing.size()); }

    // Whether a board page about to load waits: the stickies of the batch
    // being opened do not all have their pages ready yet, and the batch
    // began less than kBoardPagesWaitCap ago. The pages share one render
    // process, and a board page loading beside them delays theirs. After a
    // true answer, boardPagesMayStart() follows once the wait is over.
    bool boardPagesWait();

signals:
    void keyNoteIDChanged();
    void boardPagesMayStart();

private:
    QString keyNoteIDText() const { return m_keyNoteID.value_or(QString()); }
    void armObservation();
    void dismiss(const QString &id, bool crumple);
    Rect paperFor(const Note &note) const;
    Rect cascade() const;
    void open(const Note &note);
    // The sticky's window, opened where it has none, shrinks into its undo pill.
    void showPill(const Note &note);
    void openFrontFirst(const QList<Note> &notes);
    void openWaiting(const QString &frontId);
    void markPagesReady();
    // Whether the last batch's stickies are still starting (boardPagesWait()).
    bool stickiesStarting() const;
    void lookAtBoardPages();
    bool hinted(const QString &id) const;
    void sendLists();
    // The editors of the main window's sticky tabs.
    QList<EditorHost *> tabEditors() const;
    // The editor page of a note's open sticky; none without one.
    EditorChannel *editorOf(const QString &noteId) const;

    NotesStore &m_store;
    Clock &m_clock;
    DeskPlatform &m_platform;
    Services m_services;
    std::shared_ptr<MainWindowHandle> m_main;
    std::optional<QString> m_keyNoteID;
    std::optional<QString> m_lastKeyNoteID;
    std::map<QString, std::unique_ptr<DeskSticky>> m_controllers;
    std::multimap<QString, std::unique_ptr<DeskSticky>> m_dismissing;
    QSet<QString> m_spawnNext;
    QSet<QString> m_focusNext;
    QSet<QString> m_highlightNext;
    QSet<QString> m_pillNext;
    QHash<QString, QString> m_scrollNext;
    bool m_observing = false;
    bool m_syncPending = false;
    bool m_pagesReadyMarked = false;
    EditorNoteRefs m_noteRefs;
    std::optional<EditorNoteRefs::Message> m_refsMessage;
    std::optional<EditorNoteRefs::Message> m_projectsMessage;
    bool takesPart(const QString &noteId) const;
    bool inGroup(const QString &noteId) const;

    StickySelection m_selection;
    struct Dragging {
        QString lead;
        GroupDrag drag;
    };
    std::optional<Dragging> m_groupDrag;
    QSet<QString> m_waitingToOpen;
    int m_waitingCap = 0;
    // When the last batch of stickies began opening; the look that ends the
    // board pages' wait, while one is armed.
    std::optional<Millis> m_batchOpenedAt;
    int m_boardPagesLook = 0;
    std::optional<QString> m_waitingFront;
    std::unique_ptr<DropTargets> m_dropTargets;
    DropHintPanel m_dropHint;
    SnapGuides m_guides;
    struct Hovered {
        QString noteId;
        std::optional<DropTarget> target;
    };
    std::optional<Hovered> m_hovered;
    // Woken whenever a dismissed window has been released.
    WaitList m_released;
    std::shared_ptr<SearchClient> m_searchClientMade;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
