#include "dictation/quick_pill_window.h"

#include "ui/item_tree.h"

#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_SpeechPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_DictationPlugin)

namespace vx {

QuickPillWindow::QuickPillWindow(QQmlEngine &engine)
    : m_shaped(engine, "qrc:/qt/qml/Vellumix/Dictation/PillWindow.qml", [this] { return mask(); }, "model")
{
    window()->setObjectName(QStringLiteral("dictationPill"));
}

void QuickPillWindow::setModel(PillViewModel *model)
{
    window()->setProperty("model", QVariant::fromValue<QObject *>(model));
}

void QuickPillWindow::setFrame(const QRect &frame)
{
    window()->setGeometry(frame);
}

void QuickPillWindow::orderFront()
{
    m_shaped.showInFront();
}

void QuickPillWindow::orderOut()
{
    window()->hide();
}

QRegion QuickPillWindow::shapes() const
{
    // The glass shapes of the pill, by their names in PillView.qml.
    return m_shaped.itemShapes({"pillBubble", "pillCapsule", "pillCancel", "pillCommit", "pillReceipt"});
}

QQuickItem *QuickPillWindow::part(const QString &name) const
{
    return findItem(window()->contentItem(), name);
}

QRegion QuickPillWindow::mask() const
{
    // Before the view has laid itself out, the place where the pill first
    // stands (the bottom centre) takes the window's first frame.
    if (const QRegion glass = shapes(); !glass.isEmpty()) {
        return glass;
    }
    constexpr int kFirstWidth = 120;
    constexpr int kFirstHeight = 36;
    return QRegion((window()->width() - kFirstWidth) / 2, window()->height() - kFirstHeight, kFirstWidth,
                   kFirstHeight);
}

} // namespace vx
