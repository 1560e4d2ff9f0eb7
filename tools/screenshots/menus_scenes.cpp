// The status-area menu signed in and out, and the keyboard-shortcuts window.

#include "scene.h"

#include "application/alert_box.h"
#include "application/menus/menu_renderer.h"
#include "application/menus/status_menu.h"
#include "onboarding/shortcuts_window_controller.h"
#include "platform/defaults.h"
#include "service/api_error.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked QML plugin by name, so that the linker keeps it and its module
// can be imported. It stays outside the namespaces because the macro declares the plugin's entry
// function in the scope where it stands.
Q_IMPORT_QML_PLUGIN(Vellumix_OnboardingPlugin)

namespace vx::shots {

// The menu as the desktop shows it, in the application's colours.
QPalette menuPalette(const ThemeColors &colors)
{
    QPalette palette;
    palette.setColor(QPalette::Window, colors.surfaceRaised);
    palette.setColor(QPalette::Base, colors.surfaceRaised);
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    palette.setColor(QPalette::Text, colors.textPrimary);
    palette.setColor(QPalette::ButtonText, colors.textPrimary);
    palette.setColor(QPalette::Button, colors.surfaceRaised);
    palette.setColor(QPalette::Highlight, colors.ink);
    palette.setColor(QPalette::HighlightedText, colors.onInk);
    // setColor without a group sets the role for all groups, disabled included. These three lines
    // therefore have to come after the general ones, or their dimmer text colour would be
    // overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colors.textTertiary);
    palette.setColor(QPalette::Disabled, QPalette::Text, colors.textTertiary);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colors.textTertiary);
    palette.setColor(QPalette::Light, colors.border);
    palette.setColor(QPalette::Mid, colors.border);
    palette.setColor(QPalette::Dark, colors.borderStrong);
    return palette;
}

// The palette is set before the menu opens, so its first paint already has the right colours.
// popup() returns at once, where exec() would block until the menu closed, so the coroutine can
// wait and then grab the widget. The menu and the name are held by reference across that wait:
// callers must await this task, and they hide the menu themselves.
QCoro::Task<> saveMenu(Context &context, QMenu &menu, const QString &name, QPoint at)
{
    menu.setPalette(menuPalette(context.appearance().colors()));
    menu.popup(at);
    co_await context.settle(150);
    context.save(menu.grab().toImage(), name);
}

namespace {

// Gives every callback a handler that does nothing, so the menus are built with no action missing
// and a triggered entry has no effect on the scene.
MenuActions everyAction()
{
    MenuActions actions;
    const auto nothing = [] {};
    actions.newNote = actions.showHome = actions.showSignIn = actions.quit = actions.showShortcuts = actions.signOut =
        actions.showAllProjects = actions.copyLastDictation = actions.checkForUpdates = nothing;
    actions.chooseAppearance = [](AppearancePreference) {};
    actions.answerInvite = [](const PendingInvite &, bool) {};
    actions.openProjectSticky = actions.newProjectSticky = [](const QString &) {};
    return actions;
}

MenuState signedInState()
{
    MenuState state;
    state.signedIn = true;
    state.canCheckForUpdates = true;
    state.hasLastDictation = true;
    state.connections = Connections{AgentStatus{false, std::nullopt}};
    PendingInvite invite;
    invite.id = QStringLiteral("n1");
    invite.kind = InviteKind::folder;
    invite.title = QStringLiteral("Lançamento de março");
    invite.inviterName = QStringLiteral("Marina Costa");
    state.invites = {invite};
    const QStringList names{QStringLiteral("Lançamento de março"), QStringLiteral("Pesquisa com clientes"),
                            QStringLiteral("Site novo")};
    // The times fall as the index grows (100, 99, 98), so the list order and the newest-first
    // order are the same.
    for (qsizetype i = 0; i < names.size(); ++i) {
        Folder folder;
        folder.id = QStringLiteral("p%1").arg(i);
        folder.name = names.at(i);
        folder.updatedAt = 100 - i;
        state.folders.append(folder);
    }
    return state;
}

// Saves two pictures per scene: the whole menu under the given name and the submenu's entries,
// rendered as a menu of their own, under that name plus "-tolvar". The first menu is hidden before
// the second opens, so they are never up together. State and name are taken by value because the
// coroutine outlives the call that starts it.
QCoro::Task<> statusMenuScene(Context &context, MenuState state, QString name)
{
    const MenuActions actions = everyAction();
    QMenu menu;
    renderMenu(menu, statusMenu(state, actions));
    co_await saveMenu(context, menu, name);
    menu.hide();

    QMenu tolvar;
    renderMenu(tolvar, tolvarSubmenu(state, actions).children);
    co_await saveMenu(context, tolvar, name + QStringLiteral("-tolvar"));
    tolvar.hide();
}

const SceneRegistrar signedIn("menus-status-signed-in", [](Context &context) -> QCoro::Task<> {
    co_await statusMenuScene(context, signedInState(), QStringLiteral("menus-status-signed-in"));
});

const SceneRegistrar signedOut("menus-status-signed-out", [](Context &context) -> QCoro::Task<> {
    MenuState state;
    state.canCheckForUpdates = true;
    co_await statusMenuScene(context, state, QStringLiteral("menus-status-signed-out"));
});

const SceneRegistrar glyph("menus-status-icon", [](Context &context) -> QCoro::Task<> {
    // Both icons, large, on a panel of the appearance's colour.
    constexpr int kScale = 8;
    // The 48 is three 16-pixel strips, left, between and right; the 32 is one above and one below.
    // With a kSize of 20, each icon would be 160 pixels, the sheet 368 by 192, and the second icon
    // would start at x = 16 + 160 + 16 = 192.
    QImage sheet(MenuBarGlyph::kSize * kScale * 2 + 48, MenuBarGlyph::kSize * kScale + 32, QImage::Format_ARGB32);
    sheet.fill(context.appearance().colors().bgChrome);
    QPainter painter(&sheet);
    for (bool pending : {false, true}) {
        QImage icon = MenuBarGlyph::image(pending, context.isDark(), kScale);
        // QPainter draws an image at its pixel size divided by its device pixel ratio. A ratio of
        // 1 makes one icon pixel one sheet pixel, which the offsets below count on.
        icon.setDevicePixelRatio(1);
        painter.drawImage(QPoint(16 + (pending ? MenuBarGlyph::kSize * kScale + 16 : 0), 16), icon);
    }
    // Ends painting before the sheet is read for saving.
    painter.end();
    context.save(sheet, QStringLiteral("menus-status-icon"));
    // Nothing is awaited here, so this co_return is what makes the lambda a coroutine and lets it
    // return a Task.
    co_return;
});

// The warning shown when the service refuses to create a sticky made here.
const SceneRegistrar refusedCreate("alert-create-refused", [](Context &context) -> QCoro::Task<> {
    // The text is looked up in the vx::AppModel translation context, so it must match that source
    // string exactly. The second argument is the user message of a made-up 422 error.
    const std::unique_ptr<QMessageBox> box = makeAlertBox(
        QCoreApplication::translate("vx::AppModel", "Não foi possível criar este sticky no servidor."),
        APIError::server(422, QStringLiteral("invalid"), QString()).userMessage());
    box->setPalette(menuPalette(context.appearance().colors()));
    box->show();
    co_await context.settle(300);
    context.save(box->grab().toImage(), QStringLiteral("alert-create-refused"));
    box->hide();
});

// A project operation the service refused, as the folder error shows it.
const SceneRegistrar folderError("alert-folder-error", [](Context &context) -> QCoro::Task<> {
    // The lookup uses the template with its %1 still in place; the error's message is put in only
    // afterwards. The whole sentence is the first text, and the second is left empty.
    const std::unique_ptr<QMessageBox> box = makeAlertBox(
        QCoreApplication::translate("vx::AppModel", "O sticky novo ficou em Soltos. %1")
            .arg(APIError::server(403, QStringLiteral("forbidden"), QString()).userMessage()),
        QString());
    box->setPalette(menuPalette(context.appearance().colors()));
    box->show();
    co_await context.settle(300);
    context.save(box->grab().toImage(), QStringLiteral("alert-folder-error"));
    box->hide();
});

const SceneRegistrar shortcuts("menus-shortcuts-window", [](Context &context) -> QCoro::Task<> {
    // Declared before the controller that uses it, as the defaults are, so both are destroyed
    // after it.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const std::unique_ptr<Defaults> defaults = Defaults::live();
    ShortcutsWindowController controller(engine, context.appearance(), *defaults, {});
    controller.show();
    co_await context.settle(400);
    context.save(controller.window(), QStringLiteral("menus-shortcuts-window"));
    controller.window()->close();
});

} // namespace

} // namespace vx::shots
