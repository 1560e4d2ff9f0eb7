#pragma once

#include "platform/geometry.h"
#include "notewindow/window_snap.h"
#include "platform/clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace vx {

// One line of an overlay, in the overlay's own item coordinates (y down).
struct GuideLine {
    bool vertical = true;
    double at = 0;
    // Fading out; gone shortly.
    bool leaving = false;

    bool operator==(const GuideLine &) const = default;
};

// The click-through overlay covering one screen.
class GuideOverlay {
public:
    virtual ~GuideOverlay() = default;
    // `animated` false: lines appear and go without fading.
    virtual void setLines(const QList<GuideLine> &lines, bool animated) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
};

struct GuideScreen {
    QString id;
    // The screen's frame, y up.
    Rect frame;
    double scale = 1;
};

// The alignment guides of a snapping sticky, drawn across every screen on
// click-through overlays kept per screen. Guides fade in and out; the overlays
// go away shortly after the last guide has faded, unless guides come back first.
class SnapGuides : public QObject {
    Q_OBJECT

public:
    static constexpr Millis kFadeIn{120};
    static constexpr Millis kFadeOut{150};
    static constexpr Millis kOrderOutAfterFade{20};

    using Screens = std::function<QList<GuideScreen>()>;
    using MakeOverlay = std::function<std::unique_ptr<GuideOverlay>(const GuideScreen &)>;

    SnapGuides(Clock &clock, Screens screens, MakeOverlay makeOverlay, std::function<bool()> reduceMotion,
               QObject *parent = nullptr);
    ~SnapGuides() override;

    // Shows exactly these guides; the same list again does nothing; an empty one hides.
    void show(const QList<Guide> &guides);
    void hide();
    // The screens changed: every overlay goes; the next show makes them again.
    void rebuildPanels();

    QList<Guide> current() const { return m_current; }
    quint64 generation() const { return m_generation; }

    // The guide's coordinate on a screen, snapped to device pixels (a 1×
    // screen draws at the pixel centre), counted from the screen's minimum
    // edge.
    static double localCoordinate(double coordinate, double screenMin, double scale);
    static bool crosses(const Guide &guide, const Rect &screen);

private:
    struct Panel {
        std::unique_ptr<GuideOverlay> overlay;
        GuideScreen screen;
        // Guides drawn now, and whether each is fading out.
        std::map<Guide, bool> lines;
        QHash<int, Guide> removals;
    };

    void update(Panel &panel, const QList<Guide> &guides);
    void push(Panel &panel);
    bool reduce() const;

    Clock &m_clock;
    Screens m_screens;
    MakeOverlay m_makeOverlay;
    std::function<bool()> m_reduceMotion;
    std::map<QString, Panel> m_panels;
    QList<Guide> m_current;
    quint64 m_generation = 0;
    QList<int> m_timers;
};

} // namespace vx
