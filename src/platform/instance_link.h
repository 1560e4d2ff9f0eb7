#pragma once

#include <QObject>
#include <QUrl>

class QLocalServer;

namespace vx {

// Keeps one running instance per user. A second start given a "vellumix:" URL
// hands it to the running instance over a local socket and exits.
class InstanceLink : public QObject {
    Q_OBJECT
public:
    explicit InstanceLink(QObject *parent = nullptr, QString name = defaultName());
    ~InstanceLink() override;

    // Hands `url` to the running instance; false when none answers.
    bool sendToRunning(const QUrl &url, int timeoutMs = 2000) const;
    // Becomes the running instance; false when another one already is.
    bool listen();

    static QString defaultName();
    // Only links of the application's own scheme travel between instances.
    static bool isAcceptable(const QUrl &url);

signals:
    void urlReceived(const QUrl &url);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace vx
