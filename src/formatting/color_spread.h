#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QEasingCurve>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vx {

// The colour of a "#RRGGBB" text as the colour tools paint it; a text that is
// no colour paints pale yellow (red 1, green 0.9, blue 0.5).
QColor paintedColor(const QString &hex);

// The circle a spread grows to: twice the farthest corner's distance from
// `origin`, so that it covers an area of `size` wherever the origin lies;
// at least 1.
double spreadDiameter(QPointF origin, QSizeF size);
// The scale a spread's circle starts from: a dot 14 across, or full size
// when the circle is no larger than that.
double spreadStartScale(double diameter);

// A sticky's paper colour as it changes: a new colour grows over the old one
// as a circle from where it was chosen (or fades in, with reduced motion).
// The model lists the spreads that run, oldest first; `base` is the colour
// under them. A spread that finishes becomes the base and takes every older
// spread with it; when none is left the paper shows `colorHex` itself.
class ColorSpread : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY colorHexChanged)
    Q_PROPERTY(QPointF origin READ origin WRITE setOrigin NOTIFY originChanged)
    Q_PROPERTY(bool hasOrigin READ hasOrigin WRITE setHasOrigin NOTIFY originChanged)
    Q_PROPERTY(QPointF fallbackOrigin READ fallbackOrigin WRITE setFallbackOrigin NOTIFY originChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // What the bottom of the paper shows.
    Q_PROPERTY(QColor baseColor READ baseColor NOTIFY baseChanged)
    // How a spread grows: a spring, or the plain fade with reduced motion.
    Q_PROPERTY(int growMs READ growMs NOTIFY reduceMotionChanged)
    Q_PROPERTY(QEasingCurve growEasing READ growEasing NOTIFY reduceMotionChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, HexRole, ColorRole, OriginRole, DiameterRole, StartScaleRole };

    struct Spread {
        int id = 0;
        QString hex;
        QPointF origin;

        bool operator==(const Spread &) const = default;
    };

    explicit ColorSpread(QObject *parent = nullptr);

    QString colorHex() const { return m_colorHex; }
    void setColorHex(const QString &hex);
    QPointF origin() const { return m_origin; }
    void setOrigin(QPointF origin);
    bool hasOrigin() const { return m_hasOrigin; }
    void setHasOrigin(bool has);
    QPointF fallbackOrigin() const { return m_fallbackOrigin; }
    void setFallbackOrigin(QPointF origin);
    QSizeF size() const { return m_size; }
    void setSize(QSizeF size);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    std::optional<QString> base() const { return m_base; }
    QColor baseColor() const { return paintedColor(m_base.value_or(m_colorHex)); }
    const QList<Spread> &spreads() const { return m_spreads; }
    int growMs() const;
    QEasingCurve growEasing() const;

    // A spread's growth is complete.
    Q_INVOKABLE void finish(int id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void colorHexChanged();
    void originChanged();
    void sizeChanged();
    void reduceMotionChanged();
    void baseChanged();

private:
    void setBase(const std::optional<QString> &base);

    QString m_colorHex;
    bool m_shown = false;
    QPointF m_origin;
    bool m_hasOrigin = false;
    QPointF m_fallbackOrigin;
    QSizeF m_size;
    bool m_reduceMotion = false;
    std::optional<QString> m_base;
    QList<Spread> m_spreads;
    int m_nextId = 1;
};

} // namespace vx
