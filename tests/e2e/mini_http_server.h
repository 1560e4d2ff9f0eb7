#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>

#include <functional>

namespace vx::e2e {

// A plain-HTTP server on a loopback port that records the head of every
// request and answers each with what `answer` returns, then closes.
class MiniHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QList<std::pair<QByteArray, QByteArray>> headers;

        QByteArray header(const QByteArray &name) const;
    };
    using Answer = std::function<QByteArray(const Request &)>;

    explicit MiniHttpServer(Answer answer);

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const;
    const QList<Request> &requests() const { return m_requests; }

    // A whole response with a status, headers and an empty body.
    static QByteArray response(int status, const QList<std::pair<QByteArray, QByteArray>> &headers = {});

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    Answer m_answer;
    QList<Request> m_requests;
};

} // namespace vx::e2e
