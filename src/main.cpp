#include "application/app_menus.h"
#include "application/application_menus.h"
#include "application/menu_shortcuts.h"
#include "application/status_item.h"
#include "application/updater.h"
#include "onboarding/shortcuts_window_controller.h"
#include "platform/defaults.h"
#include "platform/workspace.h"
#include "style/app_appearance.h"
#include "style/desktop_color_scheme.h"
#include "platform/app_config.h"
#include "platform/instance_link.h"
#include "platform/logging.h"
#include "platform/translations.h"

#include <QApplication>
#include <QQmlEngine>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Vellumix_OnboardingPlugin)

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumix"));
    QApplication::setOrganizationName(QStringLiteral("Vellumix"));
    QApplication::setDesktopFileName(QStringLiteral("dev.tarno.vellumix"));
    // Closing the last window does not quit: the status item stays.
    QApplication::setQuitOnLastWindowClosed(false);

    // The only argument is a "vellumix:" link, as the desktop passes it when
    // the user follows one (the sign-in callback among them).
    const QStringList arguments = QApplication::arguments().mid(1);
    std::optional<QString> link;
    if (arguments.size() > 1 || (arguments.size() == 1 && !vx::InstanceLink::isAcceptable(arguments.first()))) {
        std::fprintf(stderr, "usage: vellumix [vellumix:LINK]\n");
        return 2;
    }
    if (arguments.size() == 1) {
        link = arguments.first();
    }

    vx::InstanceLink instance;
    if (!instance.listen()) {
        if (link && instance.sendToRunning(*link)) {
            return 0;
        }
        if (!link) {
            qCInfo(lcApp) << "Vellumix já está aberto";
            return 0;
        }
    }

    vx::installTranslations(vx::currentLanguage());

    qCInfo(lcApp).noquote() << "serviço:" << vx::AppConfig::apiBase().toString();

    const std::unique_ptr<vx::Defaults> defaults = vx::Defaults::live();
    const std::unique_ptr<vx::DesktopColorScheme> desktop = vx::DesktopColorScheme::live();
    vx::AppAppearance appearance(*desktop);
    vx::AppearancePreference::apply(*defaults, appearance);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    vx::Updater updater(vx::HttpTransport::live(vx::AppConfig::trustedCertificates()), vx::UpdatePrompt::live(),
                        vx::openExternalUrl,
                        {vx::Updater::feedURL(vx::AppConfig::apiBase()), vx::AppConfig::build().toLongLong(), true});
    vx::ShortcutsWindowController shortcutsWindow(engine, appearance, *defaults, {});

    vx::ApplicationMenus menus(*defaults, appearance, updater);
    menus.actions().quit = [] { QApplication::quit(); };
    menus.actions().showShortcuts = [&shortcutsWindow] { shortcutsWindow.show(); };

    vx::MenuShortcuts shortcuts([&menus] { return vx::applicationMenus(menus.state(), menus.actions()); });
    shortcuts.install();

    vx::StatusItem statusItem(menus, [&desktop] { return desktop->isDark(); });
    QObject::connect(desktop.get(), &vx::DesktopColorScheme::colorSchemeChanged, &statusItem, &vx::StatusItem::refresh);
    statusItem.show();
    return QApplication::exec();
}
