#pragma once

#include "application/status_area_port.h"

#include <QIcon>
#include <QObject>

#include <memory>

class QSystemTrayIcon;
class QMenu;

namespace vx {

class MenuSource;

// The application's presence in the desktop's status area: the ring icon,
// its accessible name and its menu, evaluated again whenever the menus'
// inputs change and each time the menu opens. The application keeps running
// with no window open; quitting goes through this menu, and activating the
// icon itself shows the home, as the menu's "Janela principal" does.
class StatusItem : public QObject, public StatusAreaPort {
    Q_OBJECT
public:
    // `darkPanel` says whether the icon sits on a dark panel (drawn in white).
    StatusItem(MenuSource &source, std::function<bool()> darkPanel, QObject *parent = nullptr);
    ~StatusItem() override;

    void show() override;
    // Whether the desktop has a status area to show the icon in.
    static bool isAvailable();

    // What the icon shows now.
    QString accessibleName() const;
    bool pending() const;
    QMenu &menu() { return *m_menu; }

    // Evaluates the icon, its name and its menu again.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MenuSource &m_source;
    std::function<bool()> m_darkPanel;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
    bool m_pending = false;
    QString m_name;
};

// The icon for both panels' colours at the usual device scales.
QIcon statusIcon(bool pending, bool dark);

} // namespace vx
