#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <vector>

namespace vx::test {

// Stands in for polkit's authority ("org.freedesktop.PolicyKit1") on a
// private bus: records each CheckAuthorization and answers as told.
class FakePolkitAuthority : public QDBusVirtualObject {
    Q_OBJECT
public:
    enum class Answer { authorized, notAuthorized, challenge, error };

    struct Check {
        QString subjectKind;
        QVariantMap subject;
        QString action;
        uint flags = 0;
    };

    Answer answer = Answer::authorized;
    std::vector<Check> checks;

    // Registers the authority on `bus`.
    bool serve(QDBusConnection bus);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
};

} // namespace vx::test
