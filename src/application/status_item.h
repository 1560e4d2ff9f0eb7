#pragma once

#include <QObject>

#include <memory>

class QSystemTrayIcon;
class QMenu;

namespace vx {

// The application's presence in the desktop's status area. The application
// keeps running with no window open; quitting goes through this menu.
class StatusItem : public QObject {
    Q_OBJECT
public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    void show();

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
};

} // namespace vx
