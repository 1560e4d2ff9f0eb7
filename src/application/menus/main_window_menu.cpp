#include "application/menus/main_window_menu.h"

#include "application/menus/menu_bar_menus.h"
#include "application/menus/menu_renderer.h"
#include "application/menus/menu_source.h"

#include <QMenu>

#include <algorithm>

namespace vx {

namespace {

bool submenuOpen(const QMenu &menu)
{
    const QList<QMenu *> submenus = menu.findChildren<QMenu *>();
    return std::any_of(submenus.begin(), submenus.end(), [](const QMenu *submenu) { return submenu->isVisible(); });
}

} // namespace

QMenu *mainWindowMenuFor(const MenuSource &source)
{
    if (const auto shown = source.actions().menusShown) {
        shown();
    }
    auto *menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    renderMenu(*menu, mainWindowMenu(source.state(), source.actions()));
    // The connection goes with either end.
    QObject::connect(&source, &MenuSource::changed, menu, [menu, &source] {
        // An open submenu would close under the pointer: that one waits for
        // the next opening.
        if (!submenuOpen(*menu)) {
            renderMenu(*menu, mainWindowMenu(source.state(), source.actions()));
        }
    });
    return menu;
}

QMenu *popUpMainWindowMenu(const MenuSource &source, QPoint at)
{
    QMenu *menu = mainWindowMenuFor(source);
    menu->popup(at);
    return menu;
}

} // namespace vx
