#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The content card's rounded corners and edge, drawn over its content: the
// corners outside the rounded rectangle in the colour around the card, and
// the edge inside it. Drawing them over the content spares the web page in
// the card from being rendered off screen for a mask every frame.
class CardCorners : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius MEMBER m_radius NOTIFY lookChanged)
    Q_PROPERTY(QColor outside MEMBER m_outside NOTIFY lookChanged)
    Q_PROPERTY(QColor edge MEMBER m_edge NOTIFY lookChanged)
    Q_PROPERTY(double edgeWidth MEMBER m_edgeWidth NOTIFY lookChanged)
public:
    explicit CardCorners(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

signals:
    void lookChanged();

private:
    double m_radius = 0;
    QColor m_outside;
    QColor m_edge;
    double m_edgeWidth = 1;
};

} // namespace vx
