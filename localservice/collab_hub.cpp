#include "collab_hub.h"

#include "accounts.h"
#include "document_process.h"
#include "document_store.h"
#include "service_state.h"

#include "service/peer.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>
#include <QWebSocket>

namespace vxs {

namespace {

Q_LOGGING_CATEGORY(lcCollab, "dev.tarno.vellumix.localservice.collab")

const QString kNotesSegment = QStringLiteral("notes");
// Standard close codes Qt 6.4 has no names for.
constexpr int kTryAgainLater = 1013;
constexpr int kServiceRestart = 1012;
// A note's update is kilobytes: a message larger than kMaxMessageBytes closes
// its socket with 1009 once it is read. One larger than kMaxReadBytes is not
// even read: the connection is cut as soon as its frame says so.
constexpr qint64 kMaxMessageBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxReadBytes = 64 * 1024 * 1024;

QString opName(const char *op)
{
    return QString::fromLatin1(op);
}

QJsonObject message(const char *op, std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject object{{QStringLiteral("op"), opName(op)}};
    for (const auto &[key, value] : fields) {
        object.insert(key, value);
    }
    return object;
}

void limitMessages(QWebSocket *socket)
{
    socket->setMaxAllowedIncomingFrameSize(kMaxReadBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxReadBytes);
}

// The name and cursor colour the user's presence carries on every page.
QJsonObject presenceUser(const Account *account)
{
    if (!account) {
        return {};
    }
    return {{QStringLiteral("name"), account->name}, {QStringLiteral("color"), vx::Peer::cursorColor(account->id)}};
}

// The note id of an encoded path "/notes/<id>"; none for any other path.
std::optional<QString> noteIdOfEncodedPath(const QString &encodedPath)
{
    const QStringList segments = encodedPath.split(QLatin1Char('/'));
    if (segments.size() != 3 || !segments.at(0).isEmpty() || segments.at(1) != kNotesSegment
        || segments.at(2).isEmpty()) {
        return std::nullopt;
    }
    return QUrl::fromPercentEncoding(segments.at(2).toUtf8());
}

QJsonValue dueDate(const TaskBlock &block)
{
    return block.due ? block.due->value(QStringLiteral("date")) : QJsonValue(QJsonValue::Null);
}

QJsonValue firstAssignee(const TaskBlock &block)
{
    const QJsonValue id = block.assignees.isEmpty() ? QJsonValue()
                                                    : block.assignees.first().toObject().value(QStringLiteral("id"));
    return id.isString() ? id : QJsonValue(QJsonValue::Null);
}

} // namespace

ContentSnapshot takeContent(const ServiceState &state)
{
    ContentSnapshot snapshot;
    for (const StoredNote *note : state.notes().all()) {
        NoteContent content{note->preview, {}};
        for (const TaskBlock &block : note->tasks) {
            content.taskAttributes.insert(block.blockId, {dueDate(block), firstAssignee(block)});
        }
        snapshot.insert(note->id, content);
    }
    return snapshot;
}

CollabHub::CollabHub(ServiceState &state, DocumentStore &store, DocumentProcess *process, QObject *parent)
    : QObject(parent), m_state(state), m_store(store), m_process(process)
{
    if (m_process) {
        m_process->onMessage = [this](const QJsonObject &message) { received(message); };
        m_process->onRestart = [this] { restarted(); };
    }
}

bool CollabHub::isNotePath(const QString &path)
{
    return path.startsWith(QLatin1Char('/') + kNotesSegment + QLatin1Char('/'));
}

bool CollabHub::available() const
{
    return m_process && m_process->isRunning();
}

void CollabHub::adopt(QWebSocket *socket)
{
    socket->setParent(this);
    limitMessages(socket);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    const QUrl url = socket->requestUrl();
    const auto noteId = noteIdOfEncodedPath(url.path(QUrl::FullyEncoded));
    const QString ticket = QUrlQuery(url).queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded);
    // Presented on any path, the ticket is spent.
    const auto holder = m_state.collabTickets().redeem(ticket, noteId.value_or(QString()), nowMillis());
    if (!holder) {
        refuse(socket, kTicketRefused, QStringLiteral("ticket refused"));
        return;
    }
    // The page sends only the ticket; a handshake that also signs someone in
    // must sign in the ticket's holder.
    const QByteArray authorization = socket->request().rawHeader("Authorization");
    if (!authorization.isEmpty()) {
        const auto bearer = m_state.tokens().authenticate(authorization);
        if (!bearer || bearer->account->id != holder->userId) {
            refuse(socket, kTicketRefused, QStringLiteral("ticket refused"));
            return;
        }
    }
    if (!m_state.visibleNote(holder->noteId, holder->userId)) {
        refuse(socket, kNotAMember, QStringLiteral("not a member"));
        return;
    }
    if (!available()) {
        refuse(socket, kTryAgainLater, QStringLiteral("documents unavailable"));
        return;
    }

    const Connection connection{m_nextId++, holder->noteId, holder->userId, holder->tokenDigest};
    m_connections.insert(socket, connection);
    m_byId.insert(connection.id, socket);
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray &data) {
        const auto found = m_connections.constFind(socket);
        if (found != m_connections.cend() && data.size() > kMaxMessageBytes) {
            qCWarning(lcCollab) << "a note socket sent a message of" << data.size() << "bytes; closed";
            drop(socket, QWebSocketProtocol::CloseCodeTooMuchData, QStringLiteral("message too big"));
            return;
        }
        if (found != m_connections.cend() && m_process) {
            // Kept until the process has checked and taken it: then these
            // very bytes go to the note's other sockets from here.
            const qint64 seq = m_nextSeq++;
            m_inFlight.insert(seq, InFlight{found->id, found->noteId, data});
            m_process->send(message("message", {{QStringLiteral("conn"), found->id},
                                                   {QStringLiteral("data"), QString::fromLatin1(data.toBase64())},
                                                   {QStringLiteral("seq"), seq}}));
        }
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        const Connection gone = m_connections.take(socket);
        if (gone.id == 0) {
            return;
        }
        m_byId.remove(gone.id);
        if (m_process) {
            m_process->send(message("close", {{QStringLiteral("conn"), gone.id}}));
        }
    });
    ensureLoaded(connection.noteId);
    m_process->send(message("open", {{QStringLiteral("conn"), connection.id}, {QStringLiteral("note"), connection.noteId},
                                        {QStringLiteral("user"), presenceUser(m_state.accounts().byId(connection.userId))}}));
}

void CollabHub::refuse(QWebSocket *socket, int code, const QString &reason)
{
    socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void CollabHub::afterChange(const ContentSnapshot &before, bool carryEdits)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const StoredNote *note = m_state.notes().find(it.key());
        if (!note) {
            forget(it.key());
            continue;
        }
        if (!carryEdits || note->isBoard()) {
            continue;
        }
        QJsonArray tasks;
        for (qsizetype i = 0; i < note->tasks.size(); ++i) {
            const TaskBlock &block = note->tasks.at(i);
            const auto earlier = it->taskAttributes.constFind(block.blockId);
            if (earlier == it->taskAttributes.cend()) {
                continue;
            }
            QJsonObject attributes{{QStringLiteral("index"), i}};
            if (earlier->first != dueDate(block)) {
                attributes.insert(QStringLiteral("due"), dueDate(block));
            }
            if (earlier->second != firstAssignee(block)) {
                attributes.insert(QStringLiteral("assignee"), firstAssignee(block));
            }
            if (attributes.size() > 1) {
                tasks.append(attributes);
            }
        }
        // A note without a document starts from its preview when it gets one.
        if ((note->preview != it->preview || !tasks.isEmpty()) && hasDocument(note->id)) {
            edit(note->id, it->preview, note->preview, tasks);
        }
    }
    const auto sockets = m_connections.keys();
    for (QWebSocket *socket : sockets) {
        const Connection &connection = m_connections[socket];
        if (!m_state.visibleNote(connection.noteId, connection.userId)) {
            drop(socket, kNotAMember, QStringLiteral("not a member"));
        }
    }
}

void CollabHub::closeRevoked(const QByteArray &tokenDigest)
{
    m_state.collabTickets().spendFor(tokenDigest);
    const auto sockets = m_connections.keys();
    for (QWebSocket *socket : sockets) {
        if (!tokenDigest.isEmpty() && m_connections[socket].tokenDigest == tokenDigest) {
            drop(socket, kTicketRefused, QStringLiteral("ticket refused"));
        }
    }
}

void CollabHub::drop(QWebSocket *socket, int code, const QString &reason)
{
    const Connection gone = m_connections.take(socket);
    m_byId.remove(gone.id);
    if (m_process && gone.id != 0) {
        m_process->send(message("close", {{QStringLiteral("conn"), gone.id}}));
    }
    refuse(socket, code, reason);
}

void CollabHub::received(const QJsonObject &object)
{
    const QString op = object.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("send")) {
        if (QWebSocket *socket = m_byId.value(object.value(QStringLiteral("conn")).toInt())) {
            socket->sendBinaryMessage(QByteArray::fromBase64(object.value(QStringLiteral("data")).toString().toLatin1()));
        }
        return;
    }
    if (op == QLatin1String("took")) {
        took(object);
        return;
    }
    if (op == QLatin1String("refuse")) {
        m_inFlight.remove(object.value(QStringLiteral("seq")).toInteger());
        refused(object);
        return;
    }
    if (op != QLatin1String("changed")) {
        return;
    }
    const QString noteId = object.value(QStringLiteral("note")).toString();
    const StoredNote *note = m_state.notes().find(noteId);
    if (!note) {
        return;
    }
    // The process tells the preview and the block ids only when they
    // changed, and either the updates since its last change or the whole
    // state in their place (neither when it tells the ids of a document it
    // just loaded).
    const QJsonValue preview = object.value(QStringLiteral("preview"));
    const QString storedPreview = preview.isString() ? preview.toString()
                                                     : m_store.document(noteId).value_or(StoredDocument()).preview;
    const QJsonValue blocks = object.value(QStringLiteral("blocks"));
    if (blocks.isArray()) {
        QStringList ids;
        for (const QJsonValue &id : blocks.toArray()) {
            ids.append(id.toString());
        }
        m_blockIds.insert(noteId, ids);
    }
    DocumentLines lines{storedPreview, preview.isString(), std::nullopt};
    if (const auto ids = m_blockIds.constFind(noteId); ids != m_blockIds.cend()) {
        lines.blockIds = *ids;
    }
    const QJsonValue state = object.value(QStringLiteral("state"));
    const QJsonValue update = object.value(QStringLiteral("update"));
    // The note shows its new preview once the document that gave it is
    // stored: what the service shows survives a crash.
    auto stored = [hub = QPointer<CollabHub>(this), noteId, lines, told = preview.isString() || blocks.isArray()] {
        if (!hub || !told) {
            return;
        }
        const StoredNote *note = hub->m_state.notes().find(noteId);
        // A board's document is the board page's own; its preview is its title.
        if (note && !note->isBoard() && hub->onDocument) {
            hub->onDocument(noteId, lines);
        }
    };
    if (state.isString()) {
        m_store.save(noteId, QByteArray::fromBase64(state.toString().toLatin1()), storedPreview, std::move(stored));
    } else if (update.isString()) {
        m_store.append(noteId, QByteArray::fromBase64(update.toString().toLatin1()), storedPreview, std::move(stored));
    } else {
        stored();
    }
}

void CollabHub::took(const QJsonObject &object)
{
    const InFlight taken = m_inFlight.take(object.value(QStringLiteral("seq")).toInteger());
    if (taken.conn == 0 || !object.value(QStringLiteral("relay")).toBool()) {
        return;
    }
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it->noteId == taken.noteId && it->id != taken.conn) {
            it.key()->sendBinaryMessage(taken.data);
        }
    }
}

void CollabHub::refused(const QJsonObject &object)
{
    QWebSocket *socket = m_byId.value(object.value(QStringLiteral("conn")).toInt());
    if (!socket) {
        return;
    }
    const int code = object.value(QStringLiteral("code")).toInt();
    const bool known = code == QWebSocketProtocol::CloseCodeProtocolError || code == QWebSocketProtocol::CloseCodeDatatypeNotSupported;
    qCWarning(lcCollab).noquote() << "a note socket sent what cannot be taken; closed:"
                                  << object.value(QStringLiteral("reason")).toString().left(200);
    drop(socket, known ? code : QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("message refused"));
}

void CollabHub::restarted()
{
    m_loaded.clear();
    m_blockIds.clear();
    m_inFlight.clear();
    const auto sockets = m_connections.keys();
    m_connections.clear();
    m_byId.clear();
    // The pages reconnect and sync again with the new process.
    for (QWebSocket *socket : sockets) {
        refuse(socket, kServiceRestart, QStringLiteral("documents restarted"));
    }
}

void CollabHub::ensureLoaded(const QString &noteId)
{
    if (!available() || m_loaded.contains(noteId)) {
        return;
    }
    const StoredNote *note = m_state.notes().find(noteId);
    if (!note) {
        return;
    }
    m_loaded.insert(noteId);
    const auto document = m_store.document(noteId);
    if (document) {
        QJsonArray updates;
        for (const QByteArray &update : document->updates) {
            updates.append(QString::fromLatin1(update.toBase64()));
        }
        m_process->send(message("load", {{QStringLiteral("note"), noteId},
                                            {QStringLiteral("state"), QString::fromLatin1(document->state.toBase64())},
                                            {QStringLiteral("updates"), updates}}));
    }
    if (note->isBoard()) {
        return;
    }
    if (!document) {
        // A note that never had a document starts from its preview.
        m_process->send(message("seed", {{QStringLiteral("note"), noteId}, {QStringLiteral("preview"), note->preview}}));
    } else if (document->preview != note->preview) {
        // The content changed through REST while no process held the
        // document, or the data file was not written after the document (a
        // crash between the two): the edit goes from the preview the note
        // last took from its document. When only the document moved on, the
        // edit changes nothing and the document's text becomes the note's.
        sendEdit(noteId, note->documentPreview.value_or(document->preview), note->preview, {});
    }
}

void CollabHub::edit(const QString &noteId, const QString &from, const QString &to, const QJsonArray &tasks)
{
    // Without a process, the text is carried in when the note is next loaded.
    if (!available()) {
        return;
    }
    if (m_loaded.contains(noteId)) {
        sendEdit(noteId, from, to, tasks);
        return;
    }
    // Loading carries the text in; the task attributes follow.
    ensureLoaded(noteId);
    if (!tasks.isEmpty()) {
        sendEdit(noteId, to, to, tasks);
    }
}

void CollabHub::sendEdit(const QString &noteId, const QString &from, const QString &to, const QJsonArray &tasks)
{
    m_process->send(message("edit", {{QStringLiteral("note"), noteId}, {QStringLiteral("from"), from},
                                        {QStringLiteral("to"), to}, {QStringLiteral("tasks"), tasks}}));
}

void CollabHub::forget(const QString &noteId)
{
    m_store.remove(noteId);
    m_blockIds.remove(noteId);
    if (m_loaded.remove(noteId) && available()) {
        m_process->send(message("forget", {{QStringLiteral("note"), noteId}}));
    }
}

bool CollabHub::hasDocument(const QString &noteId)
{
    return m_loaded.contains(noteId) || m_store.document(noteId).has_value();
}

} // namespace vxs
