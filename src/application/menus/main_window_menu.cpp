/*
 * Builds the main window's pop-up menu and redraws it in place when its source reports a change.
 * Each drawing takes fresh copies of state and actions, so the caller's adjustment is applied anew
 * and never alters the source.
 */
#include "application/menus/main_window_menu.h"

#include "application/menus/menu_bar_menus.h"
#include "application/menus/menu_renderer.h"
#include "application/menus/menu_source.h"

#include <QMenu>

#include <algorithm>

namespace vx {

namespace {

// The search is recursive, so a submenu open at any depth counts.
bool submenuOpen(const QMenu &menu)
{
    const QList<QMenu *> submenus = menu.findChildren<QMenu *>();
    return std::any_of(submenus.begin(), submenus.end(), [](const QMenu *submenu) { return submenu->isVisible(); });
}

void draw(QMenu &menu, const MenuSource &source, const MenuAdjust &adjust)
{
    MenuState state = source.state();
    MenuActions actions = source.actions();
    if (adjust) {
        adjust(state, actions);
    }
    renderMenu(menu, mainWindowMenu(state, actions));
}

} // namespace

QMenu *mainWindowMenuFor(const MenuSource &source, MenuAdjust adjust)
{
    // Called before the first drawing, so whatever it changes at once is already in the menu.
    if (const auto shown = source.actions().menusShown) {
        shown();
    }
    auto *menu = new QMenu();
    // Qt deletes the menu when it closes, so callers must not keep the pointer beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    draw(*menu, source, adjust);
    // The connection goes with either end.
    QObject::connect(&source, &MenuSource::changed, menu, [menu, &source, adjust] {
        // An open submenu would close under the pointer: that one waits for
        // the next opening.
        if (!submenuOpen(*menu)) {
            draw(*menu, source, adjust);
        }
    });
    return menu;
}

QMenu *popUpMainWindowMenu(const MenuSource &source, QPoint at, MenuAdjust adjust)
{
    QMenu *menu = mainWindowMenuFor(source, std::move(adjust));
    menu->popup(at);
    return menu;
}

} // namespace vx
