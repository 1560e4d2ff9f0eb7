#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vx {

// Keeps one running instance per user. A second start given a "vellumix:" URL
// hands it to the running instance over a local socket and exits.
class InstanceLink : public QObject {
    Q_OBJECT
public:
    explicit InstanceLink(QObject *parent = nullptr, QString name = defaultName());
    ~InstanceLink() override;

    // Hands `link` to the running instance; false when none answers.
    bool sendToRunning(const QString &link, int timeoutMs = 2000) const;
    // Becomes the running instance; false when another one already is.
    bool listen();

    static QString defaultName();
    // Only links of the application's own scheme travel between instances.
    // Links travel as written, so that their escapes reach the receiver
    // unchanged.
    static bool isAcceptable(const QString &link);

signals:
    void linkReceived(const QString &link);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace vx
