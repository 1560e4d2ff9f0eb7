#include "application/status_item.h"
#include "platform/app_config.h"
#include "platform/logging.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumix"));
    QApplication::setOrganizationName(QStringLiteral("Vellumix"));
    QApplication::setDesktopFileName(QStringLiteral("dev.tarno.vellumix"));
    // Closing the last window does not quit: the status item stays.
    QApplication::setQuitOnLastWindowClosed(false);

    qCInfo(lcApp).noquote() << "serviço:" << vx::AppConfig::apiBase().toString();

    vx::StatusItem statusItem;
    statusItem.show();
    return QApplication::exec();
}
