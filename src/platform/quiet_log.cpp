#include "platform/quiet_log.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

namespace vx {

namespace {

QtMessageHandler g_next = nullptr;

void dropKnownNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("is neither a QObject, nor default- and copy-constructible"))) {
        return;
    }
    g_next(type, context, message);
}

} // namespace

void quietenKnownNoise()
{
    // The web engine reports at error level every certificate it does not
    // know before it asks the page's owner, who accepts the stand-in's (it
    // chains to the bundle's CA): only its fatal errors reach the terminal,
    // unless a level is asked for.
    static constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    const QByteArray flags = qgetenv(kFlags);
    if (!flags.contains("--log-level")) {
        qputenv(kFlags, flags.isEmpty() ? QByteArray("--log-level=3") : flags + " --log-level=3");
    }
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    if (!g_next) {
        g_next = qInstallMessageHandler(dropKnownNoise);
    }
}

} // namespace vx
