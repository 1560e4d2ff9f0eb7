#pragma once

#include "editor/bridge_in.h"
#include "editor/bridge_out.h"
#include "editor/started_editors.h"
#include "editor/theme.h"
#include "platform/app_language.h"
#include "platform/clock.h"
#include "service/download.h"
#include "service/folder.h"
#include "service/note.h"
#include "service/peer.h"
#include "service/ws_ticket.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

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
    // A project message of the page; false for any other message.
    virtual QCoro::Task<bool> handle(BridgeOut message) = 0;
    // The store's state of the project: its folder (when known), its
    // aggregates' notes the store knows, and its stickies, newest first.
    virtual QCoro::Task<> storeChanged(std::optional<Folder> folder, QHash<QString, Note> aggregates,
                                       QList<Note> stickies) = 0;
};

// Boards inside a page: the board of a canvas block, a board's asset, and
// opening a board in the main window, as a section.
class EditorBoards {
public:
    virtual ~EditorBoards() = default;
    virtual QCoro::Task<> createCanvas(QString noteId, QString boardId) = 0;
    virtual QCoro::Task<Download> boardAsset(QString boardId, QString src) = 0;
    virtual void openBoard(const QString &boardId) = 0;
};

// Voice memos recorded into the note's blocks.
class EditorDictation {
public:
    virtual ~EditorDictation() = default;
    virtual QCoro::Task<> start(QString noteId, QString blockId) = 0;
    virtual QCoro::Task<> stop(QString noteId, QString blockId) = 0;
    virtual void pause(const QString &noteId, const QString &blockId) = 0;
    virtual void resume(const QString &noteId, const QString &blockId) = 0;
    virtual void cancel(const QString &noteId, const QString &blockId) = 0;
    virtual QCoro::Task<> retry(QString noteId, QString blockId, std::optional<QString> dictationId) = 0;
    // Without a dictation id, the block's queued recording is deleted.
    virtual QCoro::Task<> discard(QString noteId, QString blockId, std::optional<QString> dictationId) = 0;
    // The recording under way: its note and block.
    virtual std::optional<std::pair<QString, QString>> active() const = 0;
    // Takes the messages of a note the pages did not receive, in order.
    virtual QStringList undelivered(const QString &noteId) = 0;
};

// The in-app press-and-hold voice.
class EditorHoldVoice {
public:
    virtual ~EditorHoldVoice() = default;
    virtual void startHold(std::function<void(const QString &text, bool final)> onText) = 0;
    virtual void stopHold() = 0;
};

// What every editor host needs of the application. The application owns one
// and hands it to its hosts, which hold it weakly: once it is gone a host
// drops what the page sends and does nothing on its own.
class EditorServices {
public:
    virtual ~EditorServices() = default;

    // The stores and the shared viewer of images ("imageOpen", "imagePeek").
    // None leaves what needs them undone.
    virtual NotesStore *notes() = 0;
    virtual ImageStore *images() = 0;
    virtual ImageViewer *viewer() = 0;
    virtual std::shared_ptr<Clock> clock() = 0;

    // A note's collaboration ticket from the service.
    virtual QCoro::Task<WSTicket> wsTicket(QString noteId) = 0;

    // The signed-in user as the page shows them, and their id.
    virtual Peer me() const = 0;
    virtual std::optional<QString> myUserId() const = 0;
    // The connections know the assistant's executor (online or not).
    virtual bool hasAgent() const = 0;
    virtual AppLanguage language() const = 0;
    // A note's theme as things are now (appearance, author marks).
    virtual Theme theme(const Note &note) const = 0;

    // Routing. A "vellumix:" link, as written: true when it is one of the
    // application's deep links, which then opens.
    virtual bool openAppLink(const QString &link) = 0;
    // A web address: true when it is a meeting page of the service, which
    // then opens in the meeting window.
    virtual bool openMeeting(const QUrl &url) = 0;
    // Web and mail addresses go to the desktop's handler.
    virtual void openExternal(const QUrl &url) = 0;
    // The desktop's bell: a link that leads nowhere.
    virtual void beep() = 0;
    // Opens (or focuses) a sticky, highlighted.
    virtual void openNote(const QString &noteId) = 0;
    // Scrolls the note's open editor to a block, or keeps the block for the
    // window about to open.
    virtual void scrollNoteTo(const QString &noteId, const QString &blockId) = 0;
    virtual void removeBlocks(const QStringList &blockIds, const QString &fromNoteId) = 0;
    virtual void broadcastDrag(const std::optional<JSONValue> &payload, const QString &fromNoteId) = 0;

    // The parts an application may not have: none leaves their messages
    // without effect (and the page without the voice button).
    virtual EditorBoards *boards() = 0;
    virtual EditorDictation *dictation() = 0;
    virtual EditorHoldVoice *holdVoice() = 0;
    // Makes the native half of a project sticky's page; none leaves project
    // messages without effect. `send` posts a message to the page.
    virtual std::shared_ptr<ProjectPageLink> makeProjectLink(const BridgeProject &project,
                                                             std::function<void(const QString &json)> send) = 0;

    // The hosts of this application whose pages have started.
    StartedEditors &startedEditors() { return m_startedEditors; }

private:
    StartedEditors m_startedEditors;
};

} // namespace vx
