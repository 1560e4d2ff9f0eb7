#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vx {

// A still image drawn at its own size from the item's top left: the picture
// of the editor page that stands in for it while a sticky turns into its
// undo pill, so the paper shrinks around it instead of squeezing it.
class SnapshotImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit SnapshotImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

signals:
    void imageChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    QImage m_image;
    bool m_imageChanged = false;
};

} // namespace vx
