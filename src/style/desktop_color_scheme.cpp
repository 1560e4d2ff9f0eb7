#include "style/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace vx {

DesktopColorScheme::DesktopColorScheme(ColorScheme initial, QObject *parent)
    : QObject(parent), m_scheme(initial)
{
}

void DesktopColorScheme::setColorScheme(ColorScheme scheme)
{
    if (scheme == m_scheme) {
        return;
    }
    m_scheme = scheme;
    emit colorSchemeChanged(scheme);
}

ColorScheme colorSchemeFromPortal(const QVariant &value)
{
    // Older portals answer Read with the value wrapped twice; a bounded unwrap
    // accepts both without trusting the depth the peer sends.
    QVariant inner = value;
    for (int depth = 0; depth < 4 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        inner = inner.value<QDBusVariant>().variant();
    }
    constexpr uint kPreferDark = 1;
    const int type = inner.typeId();
    const bool numeric = type == QMetaType::UInt || type == QMetaType::Int;
    return numeric && inner.toUInt() == kPreferDark ? ColorScheme::Dark : ColorScheme::Light;
}

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

class PortalColorScheme final : public DesktopColorScheme {
    Q_OBJECT
public:
    PortalColorScheme()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            return;
        }
        // The string-based connect looks the slot's argument types up by name,
        // which finds QDBusVariant only once it is registered.
        qRegisterMetaType<QDBusVariant>();
        bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
        QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
        read << kNamespace << kKey;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
            QDBusPendingReply<QDBusVariant> reply = *call;
            // No portal, or one without the setting: the desktop stays light. A
            // change heard meanwhile is newer than this answer.
            if (!reply.isError() && !m_heardChange) {
                setColorScheme(colorSchemeFromPortal(QVariant::fromValue(reply.value())));
            }
            call->deleteLater();
        });
    }

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
    {
        if (group == kNamespace && key == kKey) {
            m_heardChange = true;
            setColorScheme(colorSchemeFromPortal(QVariant::fromValue(value)));
        }
    }

private:
    bool m_heardChange = false;
};

} // namespace

std::unique_ptr<DesktopColorScheme> DesktopColorScheme::live()
{
    return std::make_unique<PortalColorScheme>();
}

} // namespace vx

#include "desktop_color_scheme.moc"
