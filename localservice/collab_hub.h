#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class QWebSocket;

namespace vxs {

class DocumentProcess;
class DocumentStore;
class ServiceState;

// A note's content as it stood before a change made through REST.
struct NoteContent {
    QString preview;
    // Per task block id: its due date and first assignee, as the document's
    // task items hold them.
    QHash<QString, std::pair<QJsonValue, QJsonValue>> taskAttributes;
};
using ContentSnapshot = QHash<QString, NoteContent>;
ContentSnapshot takeContent(const ServiceState &state);

// The notes' collaboration sockets "/notes/<id>?ticket=<ticket>". A socket is
// opened by a ticket issued for that note to someone who sees it; otherwise
// it is closed at once with 4401 (no such ticket, used, expired, another
// note's, or the handshake signs in someone else) or 4403 (the ticket's
// holder no longer sees the note). Frames of the Yjs sync and awareness
// protocols go to the document process, which holds each note's document and
// checks every frame; an update it took is handed to the note's other sockets
// from here, as it came; the document's state is kept in the document
// store, and a change of its text becomes the note's preview through
// onPreview. Edits made through REST go the other way, into the document.
// A board's document is its page's own: relayed and kept, never read or
// edited here.
class CollabHub final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTicketRefused = 4401;
    static constexpr int kNotAMember = 4403;

    // `process` may be none: then no note socket opens.
    CollabHub(ServiceState &state, DocumentStore &store, DocumentProcess *process, QObject *parent = nullptr);

    // Whether `path` (decoded) is a note's socket.
    static bool isNotePath(const QString &path);
    // Whether note sockets are served now.
    bool available() const;
    // Takes over a connection the HTTP server upgraded on a note's path.
    void adopt(QWebSocket *socket);

    // After a change made through REST, from the content before it: each
    // note with a document gets the edit of its text and task attributes;
    // deleted notes lose their documents; sockets of people who no longer see
    // their note are closed with 4403.
    void afterChange(const ContentSnapshot &before, bool carryEdits);

    // The token of `tokenDigest` was revoked: the sockets its tickets opened
    // are closed with 4401.
    void closeRevoked(const QByteArray &tokenDigest);

    // What a note's document reads, as its change (once stored) or its
    // loading told it.
    struct DocumentLines {
        // The document's preview, which may be the one the note already has.
        QString preview;
        // Whether the process told this preview (else it is the stored one).
        bool previewTold = false;
        // The id of each preview line's block ("" where the block has none),
        // as last told; none until the process told any.
        std::optional<QStringList> blockIds;
    };
    // Called when the process told a preview or block ids.
    std::function<void(const QString &noteId, const DocumentLines &lines)> onDocument;

private:
    struct Connection {
        int id = 0;
        QString noteId;
        QString userId;
        QByteArray tokenDigest;
    };

    void refuse(QWebSocket *socket, int code, const QString &reason);
    void received(const QJsonObject &message);
    // The process took a socket's message; an update that changed the
    // document goes on to the note's other sockets.
    void took(const QJsonObject &message);
    // The process refused a socket's message: that socket is closed.
    void refused(const QJsonObject &message);
    // Closes an open socket with `code`, telling the process it is gone.
    void drop(QWebSocket *socket, int code, const QString &reason);
    void restarted();
    // Hands the note's document to the process when it does not hold it yet.
    void ensureLoaded(const QString &noteId);
    void edit(const QString &noteId, const QString &from, const QString &to, const QJsonArray &tasks);
    void sendEdit(const QString &noteId, const QString &from, const QString &to, const QJsonArray &tasks);
    void forget(const QString &noteId);
    bool hasDocument(const QString &noteId);

    ServiceState &m_state;
    DocumentStore &m_store;
    DocumentProcess *m_process;
    int m_nextId = 1;
    QHash<QWebSocket *, Connection> m_connections;
    QHash<int, QWebSocket *> m_byId;
    // Messages handed to the process and not yet taken, by sequence number.
    struct InFlight {
        int conn = 0;
        QString noteId;
        QByteArray data;
    };
    QHash<qint64, InFlight> m_inFlight;
    qint64 m_nextSeq = 1;
    // Notes whose document the running process holds.
    QSet<QString> m_loaded;
    // The block ids the running process last told, by note.
    QHash<QString, QStringList> m_blockIds;
};

} // namespace vxs
