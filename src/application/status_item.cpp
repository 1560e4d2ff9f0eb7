#include "application/status_item.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace vx {

namespace {
QIcon stickyIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xFF, 0xD9, 0x66));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 8, 48, 48), 8, 8);
    return QIcon(pixmap);
}
} // namespace

StatusItem::StatusItem(QObject *parent) : QObject(parent), m_menu(std::make_unique<QMenu>())
{
    QAction *quit = m_menu->addAction(tr("Sair do Vellumix"));
    connect(quit, &QAction::triggered, this, [this] {
        if (onQuit) {
            onQuit();
        }
    });
    m_icon = new QSystemTrayIcon(stickyIcon(), this);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && onActivated) {
            onActivated();
        }
    });
    m_icon->setToolTip(QStringLiteral("Vellumix"));
    m_icon->setContextMenu(m_menu.get());
}

StatusItem::~StatusItem() = default;

void StatusItem::show()
{
    m_icon->show();
}

} // namespace vx
