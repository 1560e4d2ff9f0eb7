/*
 * Claims polkit's name on a bus and answers authorization checks from the `answer` field. A test
 * calls serve() first; from then on Qt hands each message for the object's path to
 * handleMessage(), which appends to `checks` before it replies, so checks answered with an error
 * are recorded too.
 */
#include "support/fake_polkit_authority.h"

#include <QDBusArgument>
#include <QMap>

namespace vx::test {

bool FakePolkitAuthority::serve(QDBusConnection bus)
{
    return bus.registerService(QStringLiteral("org.freedesktop.PolicyKit1"))
        && bus.registerVirtualObject(QStringLiteral("/org/freedesktop/PolicyKit1/Authority"), this);
}

QString FakePolkitAuthority::introspect(const QString &) const
{
    return {};
}

bool FakePolkitAuthority::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.member() != QLatin1String("CheckAuthorization")) {
        return false;
    }
    // CheckAuthorization(subject (sa{sv}), action s, details a{ss}, flags u,
    // cancellation id s) -> (bba{ss})
    Check check;
    const QList<QVariant> args = message.arguments();
    // Arguments are unpacked only when the signature matches; with any other, a Check with empty
    // fields and flags 0 is still recorded and answered.
    if (message.signature() == QLatin1String("(sa{sv})sa{ss}us")) {
        const QDBusArgument subject = args.at(0).value<QDBusArgument>();
        subject.beginStructure();
        subject >> check.subjectKind >> check.subject;
        subject.endStructure();
        check.action = args.at(1).toString();
        check.flags = args.at(3).toUInt();
    }
    checks.push_back(check);
    if (answer == Answer::error) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.PolicyKit1.Error.Failed"),
                                                 QStringLiteral("no agent")));
        return true;
    }
    QDBusArgument result;
    result.beginStructure();
    // The two booleans are (authorized, challenge): authorized gives (true, false), challenge
    // (false, true) and notAuthorized (false, false).
    result << (answer == Answer::authorized) << (answer == Answer::challenge) << QMap<QString, QString>();
    result.endStructure();
    connection.send(message.createReply(QVariant::fromValue(result)));
    return true;
}

} // namespace vx::test
