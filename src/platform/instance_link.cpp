/*
 * Passes a link from a second start to the instance already running for the same user, over a
 * local socket. The sender connects, checks which user is at the other end and writes one line.
 * The listener checks each incoming connection the same way, then reads line by line and emits the
 * acceptable links. Before it takes the name, `listen` probes it, since removing the socket of a
 * live instance would cut that one off from later links.
 */
#include "platform/instance_link.h"

#include "platform/logging.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace vx {

namespace {
// A URL is one line; anything longer than this is not one of ours.
constexpr qint64 kMaxMessage = 64 * 1024;
// Bounds how long `listen` blocks while connecting to a name that does not respond.
constexpr int kProbeTimeoutMs = 500;

bool connectedToOwnUser(const QLocalSocket &socket)
{
    return InstanceLink::isOwnPeer(InstanceLink::peerUser(socket.socketDescriptor()), ::getuid());
}
} // namespace

InstanceLink::InstanceLink(QObject *parent, QString name) : QObject(parent), m_name(std::move(name)) {}

InstanceLink::~InstanceLink() = default;

QString InstanceLink::defaultName()
{
    // Qt hands out the runtime directory only when it belongs to this user
    // and nobody else may enter it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        return {};
    }
    return runtime + QStringLiteral("/dev.tarno.vellumix.instance");
}

// The newline ends a message on the socket, so a link containing one would arrive as two lines.
bool InstanceLink::isAcceptable(const QString &link)
{
    return link.startsWith(QLatin1String("vellumix:")) && !link.contains(QLatin1Char('\n'));
}

std::optional<uid_t> InstanceLink::peerUser(qintptr descriptor)
{
    if (descriptor < 0) {
        return std::nullopt;
    }
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A short result counts as unknown: `uid` might still hold its initial 0, which is root's id.
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

// A peer whose user could not be determined is treated as a stranger.
bool InstanceLink::isOwnPeer(std::optional<uid_t> peer, uid_t own)
{
    return peer && *peer == own;
}

// True means the line was written to the socket, not that the receiver accepted it. The time-out
// applies to each wait separately, so the default 2000 ms can add up to about six seconds.
bool InstanceLink::sendToRunning(const QString &link, int timeoutMs) const
{
    if (m_name.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    if (!connectedToOwnUser(socket)) {
        qCWarning(lcApp) << "instance link: the socket belongs to another user; nothing sent";
        socket.abort();
        return false;
    }
    socket.write(link.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    socket.disconnectFromServer();
    // The disconnect may already be complete, and waiting on an unconnected socket makes Qt print
    // a warning.
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return true;
}

bool InstanceLink::listen()
{
    // Must come before the probe, which would otherwise reach this instance's own server and
    // report another one running.
    if (m_server) {
        return true;
    }
    if (m_name.isEmpty()) {
        qCWarning(lcApp) << "instance link: no private runtime directory; links from other starts are not received";
        return true;
    }
    {
        // Someone of ours answering on the name is the running instance. A
        // name left behind by a crashed instance answers nobody, and one held
        // by another user is no instance of ours: both are taken over.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(kProbeTimeoutMs)) {
            if (connectedToOwnUser(probe)) {
                return false;
            }
            qCWarning(lcApp) << "instance link: the socket belongs to another user; taking it over";
            probe.abort();
        }
    }
    // A Unix socket's file outlives a crashed process, and listening on an existing path fails.
    QLocalServer::removeServer(m_name);
    auto *server = new QLocalServer(this);
    // Takes effect only when set before `listen`.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        qCWarning(lcApp) << "instance link:" << server->errorString()
                         << "; links from other starts are not received";
        delete server;
        return true;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained until it
        // returns null.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            take(socket);
        }
    });
    return true;
}

void InstanceLink::take(QLocalSocket *socket)
{
    // Connected before the user check so that a refused socket is also disposed of and reported
    // through `connectionEnded`. For an accepted one it picks up lines that arrived just before
    // the sender closed.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        readLines(socket);
        socket->deleteLater();
        emit connectionEnded();
    });
    if (!connectedToOwnUser(*socket)) {
        qCWarning(lcApp) << "instance link: refused a connection from another user";
        socket->abort();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
    // Bytes may have arrived before `readyRead` was connected, and no further signal need follow
    // for them.
    readLines(socket);
}

// An unfinished line stays in the socket's buffer until its newline arrives; complete lines before
// it are handled at once.
void InstanceLink::readLines(QLocalSocket *socket)
{
    // The limit covers all unread bytes together, which also stops a sender that never ends its
    // line.
    if (socket->bytesAvailable() > kMaxMessage) {
        socket->abort();
        return;
    }
    while (socket->canReadLine()) {
        const QString link = QString::fromUtf8(socket->readLine()).trimmed();
        if (isAcceptable(link)) {
            emit linkReceived(link);
        }
    }
}

} // namespace vx
