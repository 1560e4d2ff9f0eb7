/*
 * Builds the Qt Quick item that shows a board tab and puts the web page's own item inside it. The
 * QML component is loaded once per engine and kept on it, and each call creates a new view from
 * it. A failed creation is logged and gives null; without a slot or a Qt Quick page the view comes
 * back with no page in it.
 */
#include "board/board_tab_view.h"

#include "board/board_tab.h"
#include "editor/quick_editor_page.h"
#include "platform/logging.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_BoardPlugin)

namespace vx {

namespace {

QQmlComponent &viewComponent(QQmlEngine &engine)
{
    static constexpr char kKey[] = "vellumixBoardTabView";
    auto *component = engine.property(kKey).value<QQmlComponent *>();
    if (!component) {
        component = new QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Board/BoardTabView.qml")),
                                      &engine);
        engine.setProperty(kKey, QVariant::fromValue(component));
    }
    return *component;
}

} // namespace

QQuickItem *makeBoardTabView(QQmlEngine &engine, BoardTab &tab)
{
    QQmlComponent &component = viewComponent(engine);
    QObject *object = component.createWithInitialProperties({{QStringLiteral("tab"), QVariant::fromValue(&tab)}});
    auto *view = qobject_cast<QQuickItem *>(object);
    if (!view) {
        qCCritical(lcBoard).noquote() << "board: tab view unavailable:" << component.errorString();
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    auto *slot = view->findChild<QQuickItem *>(QStringLiteral("boardPage"));
    auto *page = dynamic_cast<QuickEditorPage *>(&tab.webView().page());
    if (slot && page && page->item()) {
        QQuickItem *item = page->item();
        item->setParentItem(slot);
        const auto fit = [slot, item] { item->setSize(slot->size()); };
        // The item is the connection's context, so resizing stops when either the slot or the item
        // is destroyed and the lambda never touches a dead one.
        QObject::connect(slot, &QQuickItem::widthChanged, item, fit);
        QObject::connect(slot, &QQuickItem::heightChanged, item, fit);
        fit();
    }
    return view;
}

} // namespace vx
