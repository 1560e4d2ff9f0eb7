#include "platform/instance_link.h"

#include "platform/logging.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace vx {

namespace {
// A URL is one line; anything longer than this is not one of ours.
constexpr qint64 kMaxMessage = 64 * 1024;
} // namespace

InstanceLink::InstanceLink(QObject *parent, QString name) : QObject(parent), m_name(std::move(name)) {}

InstanceLink::~InstanceLink() = default;

QString InstanceLink::defaultName()
{
    return QStringLiteral("dev.tarno.vellumix.%1").arg(::getuid());
}

bool InstanceLink::isAcceptable(const QString &link)
{
    return link.startsWith(QLatin1String("vellumix:")) && !link.contains(QLatin1Char('\n'));
}

bool InstanceLink::sendToRunning(const QString &link, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(link.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return true;
}

bool InstanceLink::listen()
{
    if (m_server) {
        return true;
    }
    {
        // Someone answering on the name is the running instance. A name left
        // behind by a crashed instance answers nobody and is taken over.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500)) {
            return false;
        }
    }
    QLocalServer::removeServer(m_name);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        qCWarning(lcApp) << "instance link:" << server->errorString();
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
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
            });
        }
    });
    return true;
}

} // namespace vx
