#pragma once

#include "editor/bridge_in.h"
#include "editor/bridge_out.h"
#include "editor/editor_channel.h"
#include "editor/editor_note_refs.h"
#include "editor/editor_page.h"
#include "editor/editor_services.h"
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

// The native owner of one editor page: one per sticky window and one per
// sticky tab, never shared. It loads the page, answers its "ready" with the
// "init" message and the state the page needs, keeps the page's
// collaboration ticket, dispatches the page's messages and posts the
// application's to it, reloads a page whose process died, and tears down for
// good. Main thread only.
class EditorHost : public QObject, public EditorChannel {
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
    bool isReady() const override { return m_isReady; }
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
    void post(const QString &json) override;
    void post(const BridgeIn &message);
    void apply(const Theme &theme);
    void apply(const QList<Member> &members);
    void applyNotes(const EditorNoteRefs::Message &message) override;
    void applyProjects(const EditorNoteRefs::Message &message) override;
    void scroll(const QString &blockId) override;
    // Tells the page an upload finished and forgets the upload.
    void deliver(const QString &localId, const QString &key) override;
    // The store's state of the project, for a project's own sticky.
    void applyProjectStore(const NotesStore &store) override;
    void wakeTicket() override;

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
    void setOnReady(std::function<void()> callback) override { onReady = std::move(callback); }

    // Whether a page click on `url` may navigate, routing links elsewhere.
    bool navigationAllowed(const QUrl &url, bool userLink);
    // The page's process died: forget the page and load it again.
    void processTerminated();

    // Whether a failed ticket fetch is final for this note.
    bool ticketGone(const APIError &error) const;

    const std::optional<Theme> &lastTheme() const { return m_lastTheme; }
    const std::optional<QList<BridgeMember>> &lastMembers() const { return m_lastMembers; }

signals:
    // The page reported ready, just before onReady runs.
    void becameReady();

private:
    void load();
    void start();
    void takeOrWaitForTicket();
    void dispatch(const BridgeOut &message, const std::shared_ptr<EditorServices> &services);
    void openLink(const QString &href, EditorServices &services);
    void openNote(const BridgeOut::OpenNote &message, EditorServices &services);
    void uploadImage(const BridgeOut::UploadImage &message, const std::shared_ptr<EditorServices> &services);
    void createCanvas(const BridgeOut::CreateCanvas &message, const std::shared_ptr<EditorServices> &services);
    void fetchBoardAsset(const BridgeOut::FetchBoardAsset &message, const std::shared_ptr<EditorServices> &services);
    void provideSourceTicket(const QString &noteId, const std::shared_ptr<EditorServices> &services);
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

// Posts to every started page of the note (its sticky window, its tabs);
// true when there was one.
bool postToPages(EditorServices &services, const QString &noteId, const BridgeIn &message);
// Puts dictated text at the caret of the started, ready page that has the
// keyboard; false when no page has it.
bool insertIntoFocusedPage(EditorServices &services, const QString &text);

} // namespace vx
