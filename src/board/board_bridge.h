#pragma once

#include "board/board_in.h"
#include "board/board_out.h"
#include "board/board_values.h"
#include "platform/app_language.h"
#include "platform/clock.h"
#include "platform/wait_list.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vx {

class BoardFilePanels;
class EditorTicket;

// Who the board page works for, read at every "ready".
struct BoardSession {
    // The bearer token; none (or empty) while signed out.
    std::optional<QString> token;
    BoardUser user;
    AppLanguage locale = AppLanguage::pt;
};

// What a board page's native side needs from the application. The board tab
// answers for it; every call is on the main thread.
class BoardPageServices {
public:
    virtual ~BoardPageServices() = default;

    virtual BoardSession session() = 0;
    // The page said "ready" while nobody is signed in.
    virtual void signedOut() = 0;
    // Whether the board is the account's main board.
    virtual bool isMainBoard() = 0;
    // Ends once the board exists on the service (or waiting is over).
    virtual QCoro::Task<> whenCreated() = 0;
    // The theme of the application's appearance now.
    virtual BoardTheme currentTheme() = 0;

    virtual void openSticky(const QString &noteId) = 0;
    virtual void openBoard(const QString &boardId, const std::optional<QString> &nodeId) = 0;
    // An address already checked (https, a host, no user or password).
    virtual void openURL(const QUrl &url) = 0;
    // The page's answer to a hit test.
    virtual void projectAt(const QString &requestId, const std::optional<QString> &folderId,
                           const std::optional<QString> &name) = 0;
    // Lets the user pick a sticky; `reply` takes its id, or none.
    virtual void pickSticky(std::function<void(std::optional<QString>)> reply) = 0;
    // A board file key and the page's name for it.
    virtual void openFile(const QString &key, const QString &name) = 0;
    virtual void viewChanged(BoardView view) = 0;
    virtual void openProject(const QString &folderId) = 0;

    // Shows a sentence to the user.
    virtual void alert(const QString &message) = 0;
    // The short sound of an action that leads nowhere.
    virtual void beep() = 0;
    // Stores a file with the service, readable by the board's members; its
    // storage key, or none when that failed.
    virtual QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString mime) = 0;
};

// The native side of one board page: reads the page's messages, initialises
// the page at each "ready", carries out what the page asks (choosing,
// checking and uploading images and files, saving exports, picking a
// sticky, opening items) and forwards the window's requests (theme, focus,
// flush before closing). It holds no board content. Main thread only; made
// through create(), since the tasks handling messages keep it alive.
class BoardBridge : public std::enable_shared_from_this<BoardBridge> {
public:
    using Send = std::function<void(const QString &json)>;

    // What a picked file becomes on the board.
    struct UploadKind {
        enum Kind { image, file };
        Kind kind = image;
        QString mime;
        bool operator==(const UploadKind &) const = default;
    };
    struct DataURL {
        QString mime;
        QByteArray bytes;
        bool operator==(const DataURL &) const = default;
    };

    static constexpr qint64 kImageLimit = 10 * 1024 * 1024;
    static constexpr qint64 kMovieLimit = 50 * 1024 * 1024;
    static constexpr qint64 kPdfLimit = 20 * 1024 * 1024;
    static constexpr qint64 kExportLimit = 50 * 1024 * 1024;

    struct Parts {
        QString noteId;
        std::shared_ptr<BoardPageServices> services;
        // The service's base address.
        QUrl apiBase;
        // None: the application's build (defaultBuild).
        std::optional<qint64> build;
        // The board's collaboration ticket keeper; none gives no tickets.
        std::shared_ptr<EditorTicket> ticket;
        std::shared_ptr<BoardFilePanels> panels;
        // Delivers one message to the page.
        Send send;
        std::shared_ptr<Clock> clock;
    };

    static std::shared_ptr<BoardBridge> create(Parts parts);
    ~BoardBridge();
    BoardBridge(const BoardBridge &) = delete;
    BoardBridge &operator=(const BoardBridge &) = delete;

    // The application's build number as a decimal integer (an optional sign
    // allowed); 0 when it is empty or no integer.
    static qint64 defaultBuild();
    static qint64 buildNumber(const QString &text);

    const QString &noteId() const { return m_parts.noteId; }

    // One body the page posted (text or an object). Undecodable ones are
    // dropped; each message is handled in a task of its own.
    void receive(const QJsonValue &body);

    // True from the moment an "init" is being sent; the board tab clears it
    // when the page reloads.
    bool isReady() const { return m_isReady; }
    void setReady(bool ready) { m_isReady = ready; }
    // Delivers one encoded message, whatever the page's state.
    void send(const QString &json) const;
    // Encodes and sends; a message that cannot be encoded is dropped.
    void post(const BoardIn &message) const;

    // The appearance changed: a new theme goes to a ready page at once, else
    // with the next "init".
    void apply(const BoardTheme &theme);
    const std::optional<BoardTheme> &theme() const { return m_theme; }
    // Focuses a node now, or right after the next "init" (the last one asked
    // for wins).
    void focus(const QString &nodeId);
    const std::optional<QString> &pendingFocus() const { return m_pendingFocus; }
    // Asks a ready page to flush what it draws and returns when it says so,
    // or when `timeout` has passed; at once for a page that is not ready.
    QCoro::Task<> flushRender(Millis timeout);
    std::size_t flushWaiterCount() const { return m_flushWaiters.size(); }

    // None for a type the board does not take or a size over its kind's
    // limit (a size equal to the limit passes). The extension in any case.
    static std::optional<UploadKind> uploadKind(const QString &fileExtension, qint64 size);
    // A base64 data URL's type and bytes; none when it is no such URL or its
    // bytes exceed `maxBytes`. Text that cannot fit is refused by its length
    // alone, before any parsing.
    static std::optional<DataURL> decodeDataURL(const QString &text, qint64 maxBytes);
    // The longest text decodeDataURL reads for `maxBytes`.
    static qint64 dataURLLengthLimit(qint64 maxBytes);

    static QString refusedFileMessage();
    static QString unreadableFileMessage();
    static QString uploadFailedMessage();

private:
    explicit BoardBridge(Parts parts);

    QCoro::Task<> handle(BoardOut message);
    QCoro::Task<> ready();
    QCoro::Task<> pickImage();
    QCoro::Task<> pickFile();
    QCoro::Task<> exportFile(QString name, QString dataUrl);
    void pickSticky(const QString &requestId);
    void insertImage(const QString &key) const;

    Parts m_parts;
    bool m_isReady = false;
    std::optional<BoardTheme> m_theme;
    std::optional<QString> m_pendingFocus;
    WaitList m_flushWaiters;
};

} // namespace vx
