#pragma once

#include "application/status_area_port.h"

#include <QObject>

#include <memory>

class QSystemTrayIcon;
class QMenu;

namespace vx {

// The application's presence in the desktop's status area. The application
// keeps running with no window open; quitting goes through this menu, and
// activating the icon itself shows the home.
class StatusItem : public QObject, public StatusAreaPort {
    Q_OBJECT
public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    void show() override;

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
};

} // namespace vx
