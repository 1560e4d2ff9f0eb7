#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The rules of the copilot panel's fading scroll, for one scroll container:
// as tall as its content up to a maximum, fading over 28 px at an edge with
// content behind it. The view writes the geometry in and binds the results.
class CopilotScrollFade : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double maxHeight READ maxHeight WRITE setMaxHeight NOTIFY changed)
    Q_PROPERTY(double contentHeight READ contentHeight WRITE setContentHeight NOTIFY changed)
    Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    // Results.
    Q_PROPERTY(bool fadesTop READ fadesTop NOTIFY changed)
    Q_PROPERTY(bool fadesBottom READ fadesBottom NOTIFY changed)
    Q_PROPERTY(double height READ height NOTIFY changed)
    // Whether the latest change of height animates: not the first
    // measurement, not one after an empty content, not with reduced motion.
    Q_PROPERTY(bool animates READ animates NOTIFY changed)
public:
    static constexpr double kFade = 28;
    static constexpr double kThreshold = 0.5;

    struct Edges {
        bool top = false;
        bool bottom = false;
        bool operator==(const Edges &) const = default;
    };
    // The edges for a scroll distance, the content's height and the
    // container's height.
    static Edges edges(double offset, double contentHeight, double containerHeight);
    // The container's height: the content's, at most the maximum; the
    // maximum before the content is measured or when it is empty.
    static double limit(double maxHeight, double contentHeight);

    using QObject::QObject;

    double maxHeight() const { return m_maxHeight; }
    void setMaxHeight(double value);
    double contentHeight() const { return m_contentHeight; }
    void setContentHeight(double value);
    double offset() const { return m_offset; }
    void setOffset(double value);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool value);

    bool fadesTop() const { return m_edges.top; }
    bool fadesBottom() const { return m_edges.bottom; }
    double height() const { return limit(m_maxHeight, m_contentHeight); }
    bool animates() const { return m_animates; }

signals:
    void changed();

private:
    void update();

    double m_maxHeight = 0;
    double m_contentHeight = 0;
    double m_offset = 0;
    bool m_reduceMotion = false;
    bool m_animates = false;
    Edges m_edges;
};

} // namespace vx
