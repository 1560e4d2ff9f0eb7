/*
 * Serves one request per connection from the event loop of the thread that made it. The
 * constructor ties each accepted socket to serve, which parses the head, records it and only then
 * calls the answer function, whose bytes go out unchanged.
 */
#include "mini_http_server.h"

#include <QTcpSocket>

namespace vx::e2e {

QByteArray MiniHttpServer::Request::header(const QByteArray &name) const
{
    // The first header of that name wins, whatever its case; a missing one gives an empty value.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

MiniHttpServer::MiniHttpServer(Answer answer) : m_answer(std::move(answer))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // With no port given the system picks a free one, which url() reads back.
    m_server.listen(QHostAddress::LocalHost);
}

QUrl MiniHttpServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.serverPort());
    url.setPath(path);
    return url;
}

QByteArray MiniHttpServer::response(int status, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
    for (const auto &[name, value] : headers) {
        bytes += name + ": " + value + "\r\n";
    }
    return bytes + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

void MiniHttpServer::serve(QTcpSocket *socket)
{
    // Peeking leaves a partial head in the buffer, so the next readyRead sees it whole.
    const QByteArray seen = socket->peek(64 * 1024);
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    socket->read(end + 4);
    const QList<QByteArray> lines = seen.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
    }
    m_requests.append(request);
    socket->write(m_answer(request));
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

} // namespace vx::e2e
