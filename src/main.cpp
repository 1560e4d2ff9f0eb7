#include "application/app_delegate.h"
#include "editor/editor_scheme.h"
#include "platform/app_config.h"
#include "platform/command_line.h"
#include "platform/desktop_activation.h"
#include "platform/instance_link.h"
#include "platform/logging.h"
#include "platform/quiet_log.h"
#include "platform/spawn.h"
#include "platform/translations.h"

#include <QApplication>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

// The stickies' and the main window's views.
Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_MainWindowPlugin)

// A sign-in link among the arguments carries the session's token.
VX_TAKE_ARGUMENTS_EARLY

int main(int argc, char **argv)
{
    // The only argument is a "vellumix:" link, as a desktop without bus
    // activation passes it when the user follows one (the sign-in callback
    // among them), or "-" for a link on standard input. A link can carry the session's token: it is
    // taken out of the process list before anything else happens.
    const QStringList arguments = vx::takeArguments(argc, argv);
    std::optional<QString> link;
    if (arguments.size() == 1) {
        link = arguments.first() == QLatin1String(vx::kLinkOnInput) ? vx::readLine(stdin) : arguments.first();
    }
    if (arguments.size() > 1 || (arguments.size() == 1 && !(link && vx::InstanceLink::isAcceptable(*link)))) {
        std::fprintf(stderr, "usage: vellumix [vellumix:LINK | -]\n");
        return 2;
    }

    // A second start hands its link, or else the wish to see the application
    // again, to the running one, before it loads the web engine.
    vx::InstanceLink instance;
    if (instance.sendToRunning(link.value_or(vx::AppDelegate::kReopenLink))) {
        return 0;
    }

    // The stickies' editor pages: the private scheme and the web engine come
    // before the application object. The pages share one render process,
    // which keeps twenty open stickies at well under half the memory, and
    // keep their scripts at hand and collect their garbage as they go, which
    // keeps idle stickies quiet.
    vx::prepareEditorPages();
    vx::quietenKnownNoise();
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumix"));
    QApplication::setOrganizationName(QStringLiteral("Vellumix"));
    QApplication::setDesktopFileName(QStringLiteral("dev.tarno.vellumix"));
    // Closing the last window does not quit: the status item stays.
    QApplication::setQuitOnLastWindowClosed(false);

    if (!instance.listen()) {
        // Another start became the running instance meanwhile.
        if (instance.sendToRunning(link.value_or(vx::AppDelegate::kReopenLink))) {
            return 0;
        }
        qCWarning(lcApp) << "Vellumix já está aberto e não responde";
        return 1;
    }
    if (link == vx::AppDelegate::kQuitLink) {
        // Nothing runs that could quit.
        return 0;
    }

    vx::installTranslations(vx::currentLanguage());
    qCInfo(lcApp).noquote() << "serviço:" << vx::AppConfig::apiBase().toString();

    vx::AppDelegate delegate;
    QObject::connect(&instance, &vx::InstanceLink::linkReceived, &delegate, &vx::AppDelegate::receive);
    // The desktop hands links over the session bus, where the desktop entry
    // says it may; the argument above stays for a desktop that does not.
    vx::DesktopActivation activation;
    QObject::connect(&activation, &vx::DesktopActivation::linkReceived, &delegate, &vx::AppDelegate::receive);
    if (!activation.serve(QDBusConnection::sessionBus())) {
        qCInfo(lcApp) << "sem ativação pelo barramento da sessão";
    }
    if (link) {
        delegate.receive(*link);
    }
    vx::spawn(lcApp(), "start", [&delegate] { return delegate.start(); });
    return QApplication::exec();
}
