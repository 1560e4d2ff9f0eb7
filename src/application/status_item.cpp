#include "application/status_item.h"

#include "application/menus/menu_renderer.h"
#include "application/menus/menu_source.h"
#include "application/menus/status_menu.h"

#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace vx {

QIcon statusIcon(bool pending, bool dark)
{
    QIcon icon;
    for (qreal scale : {1.0, 2.0}) {
        icon.addPixmap(QPixmap::fromImage(MenuBarGlyph::image(pending, dark, scale)));
    }
    return icon;
}

StatusItem::StatusItem(MenuSource &source, std::function<bool()> darkPanel, QObject *parent)
    : QObject(parent), m_source(source), m_darkPanel(std::move(darkPanel)), m_menu(std::make_unique<QMenu>())
{
    m_icon = new QSystemTrayIcon(this);
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && onActivated) {
            onActivated();
        }
    });
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        if (const auto shown = m_source.actions().menusShown) {
            shown();
        }
        refresh();
    });
    connect(&m_source, &MenuSource::changed, this, &StatusItem::refresh);
    refresh();
}

StatusItem::~StatusItem() = default;

void StatusItem::show()
{
    m_icon->show();
}

bool StatusItem::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QString StatusItem::accessibleName() const
{
    return m_name;
}

bool StatusItem::pending() const
{
    return m_pending;
}

void StatusItem::refresh()
{
    const MenuState state = m_source.state();
    m_pending = statusPending(state);
    m_name = statusAccessibleName(state);
    m_icon->setIcon(statusIcon(m_pending, m_darkPanel && m_darkPanel()));
    m_icon->setToolTip(m_name);
    // An open menu is left as it is: rebuilding it would close its submenus
    // under the pointer. It is evaluated again the next time it opens.
    if (!m_menu->isVisible()) {
        renderMenu(*m_menu, statusMenu(state, m_source.actions()));
    }
}

} // namespace vx
