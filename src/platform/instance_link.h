#pragma once

#include <QObject>
#include <QString>

#include <sys/types.h>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vx {

// Keeps one running instance per user. A second start given a "vellumix:" URL
// hands it to the running instance over a local socket and exits. The socket
// lives in the user's private runtime directory, and both ends talk only to a
// process of the same user: a sign-in link carries the session's token.
class InstanceLink : public QObject {
    Q_OBJECT
public:
    explicit InstanceLink(QObject *parent = nullptr, QString name = defaultName());
    ~InstanceLink() override;

    // Hands `link` to the running instance; false when none of this user
    // answers.
    bool sendToRunning(const QString &link, int timeoutMs = 2000) const;
    // Becomes the running instance. False only when another instance of this
    // user already is; when the socket cannot be had (no private runtime
    // directory, or a name held by someone else that cannot be removed) this
    // instance runs all the same, without receiving links.
    bool listen();

    // The socket's path in the user's runtime directory ($XDG_RUNTIME_DIR);
    // empty when the user has no private one.
    static QString defaultName();
    // Only links of the application's own scheme travel between instances.
    // Links travel as written, so that their escapes reach the receiver
    // unchanged.
    static bool isAcceptable(const QString &link);
    // The user id of the process at the other end of a connected local
    // socket, when the system tells it.
    static std::optional<uid_t> peerUser(qintptr descriptor);
    // Only a peer known to run as `own` is one of ours.
    static bool isOwnPeer(std::optional<uid_t> peer, uid_t own);

signals:
    void linkReceived(const QString &link);
    // One connection from another instance was read to its end or refused.
    void connectionEnded();

private:
    void take(QLocalSocket *socket);
    void readLines(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace vx
