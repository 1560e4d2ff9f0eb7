#pragma once

#include "mainwindow/main_window_view.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vx {



// The place in the content card where a tab's hosted content (a sticky's
// paper with its page, a board page) is attached. It asks the view model for
// the content of its tab whenever the tab, its item or the host version
// changes, and attaches what comes back by identity: the same view stays,
// another one replaces it, none leaves the place empty. It never makes or
// ends content; a view it lets go stays with its host, ready to come back.
class HostedTab : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vx::MainWindowView *view READ view WRITE setView NOTIFY inputsChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY inputsChanged)
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY inputsChanged)
    Q_PROPERTY(QString itemKey READ itemKey WRITE setItemKey NOTIFY inputsChanged)
    Q_PROPERTY(int version READ version WRITE setVersion NOTIFY inputsChanged)
    Q_PROPERTY(QQuickItem *attached READ attached NOTIFY attachedChanged)
public:
    explicit HostedTab(QQuickItem *parent = nullptr);
    ~HostedTab() override;

    // Whether the active tab shows hosted content: otherwise the place holds
    // nothing and asks for nothing.
    bool isActive() const { return m_active; }
    void setActive(bool active);
    MainWindowView *view() const { return m_view; }
    void setView(MainWindowView *view);
    const QString &tabId() const { return m_tabId; }
    void setTabId(const QString &id);
    const QString &itemKey() const { return m_itemKey; }
    void setItemKey(const QString &key);
    int version() const { return m_version; }
    void setVersion(int version);
    // The content attached now; null when empty.
    QQuickItem *attached() const { return m_attached; }

    // Attaches `content` in place of what is there, by identity.
    void attach(QQuickItem *content);

signals:
    void inputsChanged();
    void attachedChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void update();
    void detach();
    void fit();

    QPointer<MainWindowView> m_view;
    QString m_tabId;
    QString m_itemKey;
    int m_version = 0;
    QPointer<QQuickItem> m_attached;
    bool m_complete = false;
    bool m_active = true;
};

} // namespace vx
