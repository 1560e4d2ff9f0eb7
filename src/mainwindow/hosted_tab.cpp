/*
 * Keeps one tab's hosted content parented, shown and sized inside this item. Each setter stores
 * its input, signals it and calls update(), which asks the view model for the content and hands
 * the answer to attach(). Until the component is complete update() does nothing, so a half-set
 * group of properties never fetches content.
 */
#include "mainwindow/hosted_tab.h"

#include "mainwindow/main_window_view.h"

namespace vx {

HostedTab::HostedTab(QQuickItem *parent) : QQuickItem(parent) {}

HostedTab::~HostedTab()
{
    // The content belongs to its host: it leaves with the place, unharmed.
    detach();
}

void HostedTab::setView(MainWindowView *view)
{
    if (view == m_view) {
        return;
    }
    m_view = view;
    emit inputsChanged();
    update();
}

void HostedTab::setActive(bool active)
{
    if (active == m_active) {
        return;
    }
    m_active = active;
    emit inputsChanged();
    update();
}

void HostedTab::setTabId(const QString &id)
{
    if (id == m_tabId) {
        return;
    }
    m_tabId = id;
    emit inputsChanged();
    update();
}

void HostedTab::setItemKey(const QString &key)
{
    if (key == m_itemKey) {
        return;
    }
    m_itemKey = key;
    // The key is not passed to contentFor(); like the version, it only gives a reason to ask
    // again.
    emit inputsChanged();
    update();
}

void HostedTab::setVersion(int version)
{
    if (version == m_version) {
        return;
    }
    m_version = version;
    emit inputsChanged();
    update();
}

void HostedTab::componentComplete()
{
    QQuickItem::componentComplete();
    m_complete = true;
    update();
}

// Hides QQuickItem::update(): calls in this class look up the content and schedule no repaint.
void HostedTab::update()
{
    if (!m_complete) {
        return;
    }
    attach(m_active && m_view ? m_view->contentFor(m_tabId) : nullptr);
}

void HostedTab::attach(QQuickItem *content)
{
    if (content == m_attached) {
        return;
    }
    detach();
    if (content) {
        m_attached = content;
        content->setParentItem(this);
        content->setPosition({0, 0});
        content->setVisible(true);
        fit();
    }
    emit attachedChanged();
}

void HostedTab::detach()
{
    // Another place may have taken the content over already; hiding or unparenting it then would
    // blank it there.
    if (m_attached && m_attached->parentItem() == this) {
        m_attached->setVisible(false);
        m_attached->setParentItem(nullptr);
    }
    m_attached.clear();
}

void HostedTab::fit()
{
    if (m_attached) {
        m_attached->setSize(size());
    }
}

void HostedTab::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    fit();
}

} // namespace vx
