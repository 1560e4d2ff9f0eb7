#pragma once

#include "board/board_bridge.h"
#include "board/board_file_panels.h"
#include "board/board_web_view.h"
#include "platform/clock.h"
#include "service/api_error.h"
#include "service/ws_ticket.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class AppAppearance;
class BoardTab;
class Compositing;
class Defaults;
class EditorTicket;

// What a board tab asks of the application. The tab holds it weakly: once the
// application's side is gone, a request does nothing, beeps or opens in the
// desktop's own program (each call says which). Main thread only.
class BoardApp {
public:
    virtual ~BoardApp() = default;

    // The session's token, its user (the id from the session, name and
    // colour from the user's profile) and the language of the texts.
    virtual BoardSession session() = 0;
    virtual bool isMainBoard(const QString &boardId) = 0;
    // Whether the note's creation still waits to reach the service.
    virtual bool isCreatePending(const QString &noteId) = 0;
    // Whether the notes store holds the note.
    virtual bool hasNote(const QString &noteId) = 0;
    // Shows a sticky (without highlighting it).
    virtual void openNote(const QString &noteId) = 0;
    // Shows a board in the main window, on a node when one is given.
    virtual void openBoard(const QString &boardId, const std::optional<QString> &nodeId) = 0;
    // A checked address: a meeting link of the service opens the meeting
    // window; anything else goes to the desktop.
    virtual void openURL(const QUrl &url) = 0;
    // A board page's answer to the drop look-up's question `requestId`.
    virtual void answerDrop(const QString &boardId, const QString &requestId, const std::optional<QString> &folderId,
                            const std::optional<QString> &name) = 0;
    // Opens a board file; `failed` receives the sentence when it cannot.
    virtual void openFile(const QString &key, const QString &name, std::function<void(const QString &)> failed) = 0;
    // The modal "Arquivo" alert with a message (none under the test programs).
    virtual void fileAlert(const QString &message) = 0;
    // Stores a file readable by the board's members; its key, or none.
    virtual QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString mime) = 0;
    // Fetches a collaboration ticket for the note's socket. It holds the
    // service's client only, so it works on while a closing tab outlives
    // the rest of the application.
    using TicketFetch = std::function<QCoro::Task<WSTicket>()>;
    virtual TicketFetch ticketFetch(const QString &noteId) = 0;
};

// What every board tab of the main window is made with.
struct BoardEnvironment {
    std::shared_ptr<Clock> clock;
    // The service's base address, which the page talks to.
    QUrl apiBase;
    // The user's defaults ("appearance" among them), the appearance and the
    // desktop's compositing: the page's theme follows the three.
    Defaults *defaults = nullptr;
    AppAppearance *appearance = nullptr;
    Compositing *compositing = nullptr;
    // The web view of a new tab, on the signed-in user's website data.
    std::function<std::unique_ptr<BoardWebView>()> makeWebView;
    // The open and save panels of a new tab.
    std::function<std::shared_ptr<BoardFilePanels>()> makePanels;
    // The container the main window shows: the web view with the sign-in
    // notice above it; none where nothing is shown (tests without a display).
    std::function<QQuickItem *(BoardTab &tab)> makeView;
    std::function<void()> beep;
    std::function<void(const QUrl &url)> openExternal;
};

// One board shown in a tab of the main window. It owns the board's web view,
// its bridge and the keeper of its collaboration ticket; it carries out what
// the page asks through the application, shows a notice in place of the page
// while nobody is signed in, and keeps the page's theme in step with the
// appearance. The board's content never passes through it. Main thread only;
// made through create(), since closing keeps it alive until the page is
// flushed and torn down.
class BoardTab : public QObject, public std::enable_shared_from_this<BoardTab> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Board tabs are made by the main window")
    Q_PROPERTY(bool signedOut READ signedOut NOTIFY signedOutChanged)
    Q_PROPERTY(QString notice READ notice CONSTANT)
public:
    // The creation wait: passes of 0.1 s, at most 30 s in all.
    static constexpr int kCreationPasses = 300;
    // The board opening wait: at most 3 s.
    static constexpr int kOpenPasses = 30;
    static constexpr Millis kPass = 100ms;
    // A closing page gets this long to flush what it draws.
    static constexpr Millis kCloseFlush = 3s;

    using PickSticky = std::function<void(std::function<void(std::optional<QString>)> reply)>;
    using ViewChanged = std::function<void(BoardView view)>;
    using OpenProject = std::function<void(const QString &folderId)>;

    static std::shared_ptr<BoardTab> create(QString noteId, std::weak_ptr<BoardApp> app, BoardEnvironment environment,
                                            PickSticky pickSticky, ViewChanged viewChanged, OpenProject openProject);
    ~BoardTab() override;

    const QString &noteId() const { return m_noteId; }
    BoardWebView &webView() const { return *m_webView; }
    BoardBridge &bridge() const { return *m_bridge; }
    EditorTicket &ticket() const { return *m_ticket; }
    // The container the main window shows; none without a display.
    QQuickItem *view() const { return m_view; }
    // The panels' window (the main window), for their dialogs.
    void setPanelsWindow(QWindow *window);

    // The page said "ready" while nobody was signed in: the notice shows in
    // place of the page.
    bool signedOut() const { return m_signedOut; }
    static QString notice();

    // Takes the view out of its window, then flushes the page (3 s at most),
    // tears it down and cancels the ticket fetch; the tab stays alive until
    // that is done.
    void close();
    bool isClosed() const { return m_closed; }
    // Ends once a close() has run its course.
    QCoro::Task<> closed();

    // The creation wait: ends once the board's creation left the queue, the
    // application is gone, or 30 s have passed.
    QCoro::Task<> whenCreated();
    // The board opening wait: the board opens once the notes store has it
    // (3 s at most), else the bell rings.
    void openBoardWhenKnown(const QString &boardId, std::optional<QString> nodeId);
    // Whether retrying a failed ticket fetch is useless.
    bool isGone(const APIError &error) const;

signals:
    void signedOutChanged();

private:
    class Services;

    BoardTab(QString noteId, std::weak_ptr<BoardApp> app, BoardEnvironment environment);
    void build(PickSticky pickSticky, ViewChanged viewChanged, OpenProject openProject);
    void showSignedOut();
    BoardTheme currentTheme() const;
    void defaultsChanged(const QString &key);
    void applyTheme();
    void reloadReset();
    QCoro::Task<> finishClosing();

    QString m_noteId;
    std::weak_ptr<BoardApp> m_app;
    BoardEnvironment m_environment;
    std::shared_ptr<BoardFilePanels> m_panels;
    std::unique_ptr<BoardWebView> m_webView;
    std::shared_ptr<EditorTicket> m_ticket;
    std::shared_ptr<BoardBridge> m_bridge;
    QPointer<QQuickItem> m_view;
    std::optional<QString> m_appearanceSeen;
    QList<QMetaObject::Connection> m_observers;
    bool m_signedOut = false;
    bool m_closed = false;
    bool m_closeDone = false;
    WaitList m_closeWaiters;
};

} // namespace vx
