#include "platform/desktop_activation.h"

#include "platform/instance_link.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>

namespace vx {

namespace {

const QString kReopen = QStringLiteral("vellumix:");
// The desktop entry's actions, each as the link its fallback line passes.
const QStringList kActions{QStringLiteral("new-sticky"), QStringLiteral("main-window"), QStringLiteral("quit")};

// The interface's methods as the bus calls them; the platform data (startup
// notification ids and the like) is not needed here.
class ApplicationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(DesktopActivation *owner) : QDBusAbstractAdaptor(owner), m_owner(owner) {}

public slots:
    void Activate(const QVariantMap &) { m_owner->activate(); }
    void Open(const QStringList &uris, const QVariantMap &) { m_owner->open(uris); }
    void ActivateAction(const QString &name, const QVariantList &, const QVariantMap &)
    {
        m_owner->activateAction(name);
    }

private:
    DesktopActivation *m_owner;
};

} // namespace

DesktopActivation::DesktopActivation(QObject *parent) : QObject(parent)
{
    new ApplicationAdaptor(this);
}

bool DesktopActivation::serve(QDBusConnection bus)
{
    if (!bus.isConnected()) {
        return false;
    }
    // The object first: a call queued while the application was starting
    // is delivered as soon as the name is ours.
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors)) {
        return false;
    }
    if (!bus.registerService(QString::fromLatin1(kServiceName))) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    return true;
}

void DesktopActivation::activate()
{
    emit linkReceived(kReopen);
}

void DesktopActivation::open(const QStringList &uris)
{
    for (const QString &uri : uris) {
        if (InstanceLink::isAcceptable(uri)) {
            emit linkReceived(uri);
        }
    }
}

void DesktopActivation::activateAction(const QString &name)
{
    if (kActions.contains(name)) {
        emit linkReceived(kReopen + name);
    }
}

} // namespace vx

#include "desktop_activation.moc"
