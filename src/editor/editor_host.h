#pragma once

#include "editor/bridge_in.h"
#include "editor/bridge_out.h"
#include "editor/editor_note_refs.h"
#include "editor/editor_page.h"
#include "editor/editor_ticket.h"
#include "editor/theme.h"
#include "platform/app_language.h"
#include "platform/clock.h"
#include "service/download.h"
#include "service/folder.h"
#include "service/note.h"
#include "service/peer.h"
#include "service/people.h"
#include "service/preview_line.h"
#include "service/ws_ticket.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class ImageStore;
class ImageViewer;
class NotesStore;

// The native half of a project's own sticky page (the project's cards and
// aggregates). A new one is made at every start of such a sticky's page.
class ProjectPageLink {
public:
    virtual ~ProjectPageLink() = default;
    // The first loads after a start.
    virtual QCoro::Task<> begin() = 0;
    // A project message of the page.
    virtual QCoro::Task<> handle(BridgeOut message) = 0;
    // The store's state of the project: its folder (when known), its
    // aggregates' notes the store knows, and its stickies, newest first.
    virtual QCoro::Task<> storeChanged(std::optional<Folder> folder, QHash<QString, Note> aggregates,
                                       QList<Note> stickies) = 0;
};

// What every editor host needs of the application. The application model
// owns one and hands it to its hosts, which hold it weakly: once it is gone a
// host drops what the page sends and does nothing on its own.
struct EditorServices {
    NotesStore *notes = nullptr;
    ImageStore *images = nullptr;
    // The shared viewer of images; none leaves "imageOpen" and "imagePeek"
    // without effect.
    ImageViewer *viewer = nullptr;
    std::shared_ptr<Clock> clock;

    // The service calls of the host: a note's collaboration ticket, the board
    // of a canvas block, a board's asset.
    std::function<QCoro::Task<WSTicket>(QString noteId)> wsTicket;
    std::function<QCoro::Task<>(QString noteId, QString boardId)> createCanvas;
    std::function<QCoro::Task<Download>(QString boardId, QString src)> boardAsset;

    // The signed-in user as the page shows them, and their id.
    std::function<Peer()> me;
    std::function<std::optional<QString>()> myUserId;
    // The connections know the assistant's executor (online or not).
    std::function<bool()> hasAgent;
    std::function<AppLanguage()> language;
    // A note's theme as things are now (appearance, author marks).
    std::function<Theme(const Note &)> theme;

    // Routing. A "vellumix:" link, as written: true when it is one of the
    // application's deep links, which then opens.
    std::function<bool(const QString &)> openAppLink;
    // A web address: true when it is a meeting page of the service, which
    // then opens in the meeting window.
    std::function<bool(const QUrl &)> openMeeting;
    // Web and mail addresses go to the desktop's handler.
    std::function<void(const QUrl &)> openExternal;
    std::function<void()> beep;
    // Opens (or focuses) a sticky, highlighted.
    std::function<void(const QString &noteId)> openNote;
    // Scrolls the note's open editor to a block, or keeps the block for the
    // window about to open.
    std::function<void(const QString &noteId, const QString &blockId)> scrollNoteTo;
    std::function<void(const QStringList &blockIds, const QString &fromNoteId)> removeBlocks;
    std::function<void(const std::optional<JSONValue> &payload, const QString &fromNoteId)> broadcastDrag;
    // Opens a board in the main window, as a section.
    std::function<void(const QString &boardId)> openBoard;

    // Voice memos recorded into the note's blocks.
    struct Dictation {
        std::function<QCoro::Task<>(QString noteId, QString blockId)> start;
        std::function<QCoro::Task<>(QString noteId, QString blockId)> stop;
        std::function<void(const QString &noteId, const QString &blockId)> pause;
        std::function<void(const QString &noteId, const QString &blockId)> resume;
        std::function<void(const QString &noteId, const QString &blockId)> cancel;
        std::function<QCoro::Task<>(QString noteId, QString blockId, std::optional<QString> dictationId)> retry;
        std::function<QCoro::Task<>(std::optional<QString> dictationId)> discard;
        // The recording under way: its note and block.
        std::function<std::optional<std::pair<QString, QString>>()> active;
        // Takes the messages of a note the pages did not receive, in order.
        std::function<QStringList(const QString &noteId)> undelivered;
    };
    Dictation dictation;

    // The in-app press-and-hold voice; absent when the application has none.
    struct HoldVoice {
        std::function<void(std::function<void(const QString &text, bool final)> onText)> startHold;
        std::function<void()> stopHold;
    };
    std::optional<HoldVoice> voice;

    // Makes the native half of a project sticky's page; none leaves project
    // messages without effect. `send` posts a message to the page.
    std::function<std::shared_ptr<ProjectPageLink>(const BridgeProject &project,
                                                   std::function<void(const QString &json)> send)>
        makeProjectLink;
};

// The native owner of one editor page: one per sticky window and one per
// sticky tab, never shared. It loads the page, answers its "ready" with the
// "init" message and the state the page needs, keeps the page's
// collaboration ticket, dispatches the page's messages and posts the
// application's to it, reloads a page whose process died, and tears down for
// good. Main thread only.
class EditorHost : public QObject {
    Q_OBJECT
public:
    static constexpr Millis kLoadTimeout = 60s;

    // Builds the host around its page, asks for the ticket and loads the page.
    EditorHost(QString noteId, std::weak_ptr<EditorServices> services, std::unique_ptr<EditorPage> page,
               QObject *parent = nullptr);
    ~EditorHost() override;

    const QString &noteId() const { return m_noteId; }
    EditorPage &page() { return *m_page; }
    EditorTicket &ticket() { return *m_ticket; }
    bool isReady() const { return m_isReady; }
    bool isStarted() const { return m_started; }
    bool isTornDown() const { return m_tornDown; }

    // Set by a main-window tab right after creation.
    void setInTab(bool inTab) { m_inTab = inTab; }
    bool inTab() const { return m_inTab; }
    // The owner wants the editor focused: every start honours it.
    void setFocusOnReady(bool focus) { m_focusOnReady = focus; }
    // Focuses the view and the page's editor.
    void focus();
    // The pointer is over the formatting pill: the page holds back its own
    // hover effects meanwhile. Not a bridge message; nothing while loading.
    void setPointerOverPill(bool over);

    // Ends the host for good.
    void tearDown();

    // --- From the page -------------------------------------------------------
    void receive(const QJsonValue &body);

    // --- To the page ---------------------------------------------------------
    // Evaluated in the page while it is ready; dropped otherwise.
    void post(const QString &json);
    void post(const BridgeIn &message);
    void apply(const Theme &theme);
    void apply(const QList<Member> &members);
    void applyNotes(const EditorNoteRefs::Message &message);
    void applyProjects(const EditorNoteRefs::Message &message);
    void scroll(const QString &blockId);
    // Tells the page an upload finished and forgets the upload.
    void deliver(const QString &localId, const QString &key);
    // The store's state of the project, for a project's own sticky.
    void applyProjectStore(const NotesStore &store);

    QList<BridgeMember> memberList(const QList<Member> &members) const;
    static QList<BridgeMember> bridgeMembers(const QList<Member> &members, const std::optional<QString> &myUserId,
                                             bool hasAgent);

    // What the page reports to the window or tab that owns the host.
    std::function<void(const std::optional<EditorSelection> &)> onSelection;
    std::function<void(const std::optional<ListSort> &)> onListSort;
    std::function<void(const TaskCounts &)> onTaskCounts;
    std::function<void(bool offscreen)> onTitleOffscreen;
    std::function<void(const std::optional<BridgeOut::PaneSide> &)> onPaneChanged;
    std::function<void()> onReady;

    // Whether a page click on `url` may navigate, routing links elsewhere.
    bool navigationAllowed(const QUrl &url, bool userLink);
    // The page's process died: forget the page and load it again.
    void processTerminated();

    // Whether a failed ticket fetch is final for this note.
    bool ticketGone(const APIError &error) const;

    const std::optional<Theme> &lastTheme() const { return m_lastTheme; }
    const std::optional<QList<BridgeMember>> &lastMembers() const { return m_lastMembers; }

private:
    void load();
    void start();
    void takeOrWaitForTicket();
    void dispatch(const BridgeOut &message, const std::shared_ptr<EditorServices> &services);
    void openLink(const QString &href, EditorServices &services);
    void openNote(const BridgeOut::OpenNote &message, EditorServices &services);
    void uploadImage(const BridgeOut::UploadImage &message, const std::shared_ptr<EditorServices> &services);
    void createCanvas(const BridgeOut::CreateCanvas &message, EditorServices &services);
    void fetchBoardAsset(const BridgeOut::FetchBoardAsset &message, EditorServices &services);
    void provideSourceTicket(const QString &noteId, EditorServices &services);
    void openImage(const BridgeOut::ImageOpen &message, EditorServices &services);
    void holdVoice(bool on, EditorServices &services);
    void toProjectLink(const BridgeOut &message);
    // Routes a web or mail address; false for any other scheme.
    static bool openWebLink(const QUrl &url, EditorServices *services);

    QString m_noteId;
    std::unique_ptr<EditorPage> m_page;
    bool m_isReady = false;
    bool m_sawPreview = false;
    std::optional<Theme> m_lastTheme;
    std::optional<QList<BridgeMember>> m_lastMembers;
    std::optional<EditorNoteRefs::Message> m_lastNotes;
    std::optional<EditorNoteRefs::Message> m_lastProjects;
    std::unique_ptr<EditorTicket> m_ticket;
    // Ticket fetches for other notes shown in this page, one per note.
    QHash<QString, quint64> m_sourceTickets;
    quint64 m_nextSourceTicket = 1;
    bool m_started = false;
    bool m_inTab = false;
    std::optional<QString> m_pendingScroll;
    bool m_tornDown = false;
    std::weak_ptr<EditorServices> m_services;
    std::shared_ptr<ProjectPageLink> m_projectLink;
    QString m_projectFolderId;
    bool m_focusOnReady = false;
    std::shared_ptr<Clock> m_clock;
    int m_loadTimer = 0;
};

} // namespace vx
