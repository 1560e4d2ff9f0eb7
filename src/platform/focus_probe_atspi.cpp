/*
 * Tells whether the focused element of another process takes text by following focus signals on
 * the accessibility bus and asking that element for its role and states. Switching tracking on
 * gets the bus address over the session bus, opens a connection of its own and subscribes;
 * stateChanged() then keeps one focused path per sender. A verdict matches those senders to a
 * process id, puts two questions to the matching one and hands the answers to judge(). The
 * questions suspend the coroutine instead of blocking, so the tables may change while one is
 * pending.
 */
#include "platform/focus_probe.h"

#include "platform/logging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QHash>
#include <QPointer>

#include <QCoro/QCoroSignal>

namespace vx {

namespace {

// AT-SPI2's numbers (atspi-constants.h).
namespace Role {
constexpr quint32 passwordText = 40;
constexpr quint32 terminal = 60;
constexpr quint32 text = 61;
constexpr quint32 entry = 79;
} // namespace Role
// A bit number within the low state word, not a mask: judge() tests 1u << 7, which is 0x80.
constexpr quint32 kStateEditable = 7;

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kFocusEvent = QStringLiteral("object:state-changed:focused");

// Both parameters are taken by value, so they live in the coroutine's frame while it is suspended,
// as does the watcher. An error reply, a timeout included, comes back as nullopt, so callers have
// one failure case to check.
QCoro::Task<std::optional<QDBusMessage>> callWithin(QDBusConnection connection, QDBusMessage message)
{
    QDBusPendingCallWatcher watcher(connection.asyncCall(message, FocusProbe::kTimeoutMs));
    if (!watcher.isFinished()) {
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    }
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        co_return std::nullopt;
    }
    co_return reply;
}

class AtspiFocusProbe final : public QObject, public FocusProbe {
    Q_OBJECT
public:
    ~AtspiFocusProbe() override { setTracking(false); }

    bool isAvailable() const override { return !address().isEmpty(); }

    void setTracking(bool on) override
    {
        if (!on) {
            if (m_bus) {
                m_bus->disconnect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                                  QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
                // Qt keeps a named connection open until it is disconnected by name, so this has
                // to come before m_bus, which knows the name, is dropped.
                QDBusConnection::disconnectFromBus(m_bus->name());
                m_bus.reset();
            }
            m_focus.clear();
            m_pids.clear();
            return;
        }
        if (m_bus) {
            return;
        }
        // Applications expose their elements only while this is on.
        QDBusMessage enable = QDBusMessage::createMethodCall(kBusService, kBusPath,
                                                             QStringLiteral("org.freedesktop.DBus.Properties"),
                                                             QStringLiteral("Set"));
        enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
               << QVariant::fromValue(QDBusVariant(true));
        QDBusConnection::sessionBus().asyncCall(enable);
        const QString bus = address();
        if (bus.isEmpty()) {
            return;
        }
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus, QStringLiteral("vellumix-a11y-%1").arg(quintptr(this))));
        if (!m_bus->isConnected()) {
            qCInfo(lcVoice) << "Accessibility bus unreachable.";
            m_bus.reset();
            return;
        }
        // Empty service and path match every sender; stateChanged() sorts the signals out.
        m_bus->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                       QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
        QDBusMessage listen = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        listen << kFocusEvent << QStringList();
        m_bus->asyncCall(listen);
    }

    QCoro::Task<Verdict> verdict(qint64 pid) override
    {
        if (!m_bus) {
            co_return Verdict::undetermined;
        }
        // A copy, since setTracking(false) may reset m_bus while a question is pending.
        const QDBusConnection bus = *m_bus;
        QPointer<AtspiFocusProbe> self(this);
        // The application of that process: the senders of focus events.
        const QStringList senders = m_focus.keys();
        for (const QString &sender : senders) {
            if (!m_pids.contains(sender)) {
                QDBusMessage ask = QDBusMessage::createMethodCall(
                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
                ask << sender;
                const std::optional<QDBusMessage> answer = co_await callWithin(bus, ask);
                // The probe may be destroyed during the wait, so members are touched only after
                // this check. Past the two later waits only locals and the static judge() are
                // used, which is why those need no such check.
                if (!self) {
                    co_return Verdict::undetermined;
                }
                if (answer && !answer->arguments().isEmpty()) {
                    m_pids.insert(sender, answer->arguments().first().toLongLong());
                }
            }
            // An id that could not be read counts as 0 here and is asked for again next time. The
            // second test catches a focus that was lost, or tracking that was switched off, during
            // the wait above.
            if (m_pids.value(sender) != pid || !m_focus.contains(sender)) {
                continue;
            }
            const QString path = m_focus.value(sender);
            const std::optional<QDBusMessage> role =
                co_await callWithin(bus, QDBusMessage::createMethodCall(sender, path, kAccessible,
                                                                        QStringLiteral("GetRole")));
            const std::optional<QDBusMessage> state =
                co_await callWithin(bus, QDBusMessage::createMethodCall(sender, path, kAccessible,
                                                                        QStringLiteral("GetState")));
            if (!role || !state || role->arguments().isEmpty() || state->arguments().isEmpty()) {
                qCInfo(lcVoice) << "Focused element unknown.";
                co_return Verdict::undetermined;
            }
            QList<quint32> words;
            const QDBusArgument states = state->arguments().first().value<QDBusArgument>();
            states >> words;
            // value() gives 0 for a word the reply lacks, so a short state set reads as having no
            // further states.
            const Verdict found =
                judge(role->arguments().first().toUInt(), words.value(0), words.value(1));
            if (found == Verdict::noTextField) {
                qCInfo(lcVoice).noquote()
                    << QStringLiteral("Focused element is role %1; no text field.").arg(role->arguments().first().toUInt());
            }
            co_return found;
        }
        co_return Verdict::undetermined;
    }

private:
    // Blocks the calling thread for up to 500 ms, and isAvailable() asks anew each time. Empty on
    // an error or a timeout.
    static QString address()
    {
        QDBusMessage ask = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                          QStringLiteral("GetAddress"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 500);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return {};
        }
        return reply.arguments().first().toString();
    }

private slots:
    void stateChanged(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 2 || arguments.at(0).toString() != QLatin1String("focused")) {
            return;
        }
        // The two signals of one move may come in either order. If /b gains the focus before /a
        // reports losing it, the stored path is already /b, so the loss of /a is ignored and /b
        // stays.
        if (arguments.at(1).toInt() == 1) {
            m_focus.insert(message.service(), message.path());
        } else if (m_focus.value(message.service()) == message.path()) {
            m_focus.remove(message.service());
        }
    }

private:
    std::unique_ptr<QDBusConnection> m_bus;
    // Per application (its name on the bus): the path of its focused element.
    QHash<QString, QString> m_focus;
    // Process id per bus name, filled by verdict() as needed and kept until tracking stops; a
    // sender is asked about again only when the answer failed.
    QHash<QString, qint64> m_pids;
};

} // namespace

FocusProbe::Verdict FocusProbe::judge(quint32 role, quint32 statesLow, quint32 statesHigh)
{
    Q_UNUSED(statesHigh);
    switch (role) {
    case Role::entry:
    case Role::text:
    case Role::passwordText:
    case Role::terminal:
        return Verdict::textField;
    default:
        break;
    }
    // Other roles count by this bit alone: a low word of 0x80 gives textField, 0x40 gives
    // noTextField.
    const bool editable = (statesLow & (1u << kStateEditable)) != 0;
    // An editable combo box is one of these.
    return editable ? Verdict::textField : Verdict::noTextField;
}

std::unique_ptr<FocusProbe> FocusProbe::live()
{
    return std::make_unique<AtspiFocusProbe>();
}

} // namespace vx

#include "focus_probe_atspi.moc"
