#include "platform/owner_auth.h"

#include "platform/test_run.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QMap>
#include <QVariantMap>

#include <QCoro/QCoroSignal>

#include <unistd.h>

namespace vx {

namespace {

const QString kService = QStringLiteral("org.freedesktop.PolicyKit1");
const QString kPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString kInterface = QStringLiteral("org.freedesktop.PolicyKit1.Authority");
// CheckAuthorization's flag that lets the authority ask through the agent.
constexpr quint32 kAllowUserInteraction = 1;

struct PolkitSubject {
    QString kind;
    QVariantMap details;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PolkitSubject &subject)
{
    argument.beginStructure();
    argument << subject.kind << subject.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PolkitSubject &subject)
{
    argument.beginStructure();
    argument >> subject.kind >> subject.details;
    argument.endStructure();
    return argument;
}

using Details = QMap<QString, QString>;

class Refusing final : public OwnerAuthenticating {
public:
    QCoro::Task<OwnerCheck> evaluate(QString) override { co_return OwnerCheck::unavailable; }
};

} // namespace

} // namespace vx

Q_DECLARE_METATYPE(vx::PolkitSubject)

namespace vx {

std::optional<PolkitOwnerAuth::Subject> PolkitOwnerAuth::Subject::ofThisProcess()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = stat.readAll();
    // The command name (field 2) may hold spaces and parentheses: the fields
    // after it are counted from its last ")".
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22, the start time, is the 20th after the command name.
    constexpr int kStartTimeAfterName = 19;
    if (fields.size() <= kStartTimeAfterName) {
        return std::nullopt;
    }
    bool ok = false;
    const quint64 start = fields.at(kStartTimeAfterName).toULongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return Subject{static_cast<quint32>(::getpid()), start};
}

PolkitOwnerAuth::PolkitOwnerAuth(QDBusConnection bus, std::optional<Subject> subject)
    : m_bus(std::move(bus)), m_subject(subject)
{
    qDBusRegisterMetaType<PolkitSubject>();
    qDBusRegisterMetaType<Details>();
}

QCoro::Task<OwnerCheck> PolkitOwnerAuth::evaluate(QString)
{
    // The authority's dialog shows the policy's own message: the request's
    // text was shown already, whole, where the owner chose to approve it.
    if (!m_subject || !m_bus.isConnected()) {
        co_return OwnerCheck::unavailable;
    }
    const PolkitSubject subject{QStringLiteral("unix-process"),
                                {{QStringLiteral("pid"), QVariant::fromValue(m_subject->pid)},
                                 {QStringLiteral("start-time"), QVariant::fromValue(m_subject->startTime)}}};
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CheckAuthorization"));
    call << QVariant::fromValue(subject) << QString::fromLatin1(kAction) << QVariant::fromValue(Details())
         << kAllowUserInteraction << QString();
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, kCallTimeoutMs));
    if (!watcher.isFinished()) {
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    }
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        co_return OwnerCheck::unavailable;
    }
    // (is_authorized, is_challenge, details)
    const QDBusArgument result = reply.arguments().constFirst().value<QDBusArgument>();
    bool authorized = false;
    bool challenge = true;
    Details details;
    result.beginStructure();
    result >> authorized >> challenge >> details;
    result.endStructure();
    if (authorized && !challenge) {
        co_return OwnerCheck::confirmed;
    }
    // With user interaction allowed, the authority answers a challenge only
    // when it found no agent to ask the person through.
    co_return challenge ? OwnerCheck::noAgent : OwnerCheck::declined;
}

std::shared_ptr<OwnerAuthenticating> PolkitOwnerAuth::live()
{
    if (isTestRun()) {
        return std::make_shared<Refusing>();
    }
    return std::make_shared<PolkitOwnerAuth>(QDBusConnection::systemBus(), Subject::ofThisProcess());
}

} // namespace vx
