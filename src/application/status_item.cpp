#include "application/status_item.h"

#include "application/menus/menu_renderer.h"
#include "application/menus/menu_source.h"
#include "application/menus/status_menu.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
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
    qApp->installEventFilter(this);
}

bool StatusItem::eventFilter(QObject *watched, QEvent *event)
{
    // The icon's own widget opens the menu on a right press, but a press
    // that comes within the double-click time of the last one (the menu
    // opened, a choice made by keyboard, the icon clicked again) arrives as
    // a double click, which it drops: the menu would then not open at all.
    if (event->type() != QEvent::MouseButtonDblClick || !watched->isWidgetType() ||
        !watched->inherits("QSystemTrayIconSys")) {
        return false;
    }
    const auto *click = static_cast<QMouseEvent *>(event);
    if (click->button() != Qt::RightButton) {
        return false;
    }
    if (!m_menu->isVisible()) {
        m_menu->popup(click->globalPosition().toPoint());
    }
    return true;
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
