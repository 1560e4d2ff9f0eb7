#pragma once

#include "speech/transcript_items.h"

#include <QEasingCurve>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The level meter's canvas: keeps the history of levels and draws it as one
// row of rounded bars. Its owner calls advance() once per tick.
class WaveformItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(WaveformCanvas)
    Q_PROPERTY(float level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(bool settling READ settling WRITE setSettling NOTIFY settlingChanged)
    Q_PROPERTY(int sampleCount READ sampleCount NOTIFY samplesChanged)
    // How the meter squashes and dims when settling, and back.
    Q_PROPERTY(int settleMs READ settleMs CONSTANT)
    Q_PROPERTY(QEasingCurve settleEasing READ settleEasing CONSTANT)
public:
    explicit WaveformItem(QQuickItem *parent = nullptr);

    float level() const { return m_level; }
    void setLevel(float level);
    bool settling() const { return m_settling; }
    void setSettling(bool settling);
    int sampleCount() const { return static_cast<int>(m_samples.size()); }
    const QList<float> &samples() const { return m_samples; }

    int settleMs() const { return 140; }
    QEasingCurve settleEasing() const { return closingCurve(); }

    // Takes one sample of the latest level.
    Q_INVOKABLE void advance();

    void paint(QPainter *painter) override;

signals:
    void levelChanged();
    void settlingChanged();
    void samplesChanged();

private:
    float m_level = 0;
    bool m_settling = false;
    QList<float> m_samples;
};

} // namespace vx
