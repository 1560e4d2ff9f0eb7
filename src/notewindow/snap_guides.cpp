/*
 * Compares the wanted guides with the lines each screen's overlay already draws and changes only
 * what differs. Showing runs update per screen, which marks missing lines as leaving, schedules
 * their removal and ends in push, where the overlay receives its whole list of lines. Hiding takes
 * the same path with an empty list, then orders the overlays out on a timer that does nothing if
 * the generation has moved on. Clock callbacks refer to this object and to its panels, so they
 * must be unscheduled before either is destroyed.
 */
#include "notewindow/snap_guides.h"

#include <cmath>

namespace vx {

SnapGuides::SnapGuides(Clock &clock, Screens screens, MakeOverlay makeOverlay, std::function<bool()> reduceMotion,
                       QObject *parent)
    : QObject(parent),
      m_clock(clock),
      m_screens(std::move(screens)),
      m_makeOverlay(std::move(makeOverlay)),
      m_reduceMotion(std::move(reduceMotion))
{
}

SnapGuides::~SnapGuides()
{
    for (const int id : m_timers) {
        m_clock.unschedule(id);
    }
    for (auto &[id, panel] : m_panels) {
        for (auto it = panel.removals.begin(); it != panel.removals.end(); ++it) {
            m_clock.unschedule(it.key());
        }
    }
}

bool SnapGuides::reduce() const
{
    // Without a function to ask, motion counts as allowed.
    return m_reduceMotion && m_reduceMotion();
}

double SnapGuides::localCoordinate(double coordinate, double screenMin, double scale)
{
    // Halves away from zero, as the device pixels are counted.
    const double pixels = std::round((coordinate - screenMin) * scale);
    // The scale is truncated before the odd test, so 1, 1.5 and 3 get half a device pixel and 2
    // gets none. From a screen minimum of 0, 100.4 becomes 100.5 at scale 1, and 100.3 becomes 201
    // pixels, also 100.5, at scale 2.
    const double half = static_cast<long long>(scale) % 2 == 1 ? 0.5 / scale : 0;
    return pixels / scale + half;
}

bool SnapGuides::crosses(const Guide &guide, const Rect &screen)
{
    // Both ends count, so a guide on the edge shared by two screens is drawn on both.
    if (guide.kind == Guide::Kind::horizontal) {
        return screen.minY() <= guide.at && guide.at <= screen.maxY();
    }
    return screen.minX() <= guide.at && guide.at <= screen.maxX();
}

void SnapGuides::show(const QList<Guide> &guides)
{
    if (guides == m_current) {
        return;
    }
    if (guides.isEmpty()) {
        hide();
        return;
    }
    m_current = guides;
    ++m_generation;
    for (const auto &screen : m_screens ? m_screens() : QList<GuideScreen>{}) {
        if (screen.id.isEmpty()) {
            continue;
        }
        auto it = m_panels.find(screen.id);
        if (it == m_panels.end()) {
            it = m_panels.emplace(screen.id, Panel{m_makeOverlay(screen), screen, {}, {}}).first;
        }
        // The same id may come back with another frame or scale, and both update and push read
        // them from the panel.
        it->second.screen = screen;
        update(it->second, guides);
        if (!it->second.overlay->isVisible()) {
            it->second.overlay->orderFront();
        }
    }
}

void SnapGuides::hide()
{
    if (m_current.isEmpty()) {
        return;
    }
    // Cleared at once, so that showing the same guides during the fade is not taken for a repeat.
    m_current.clear();
    const quint64 generation = ++m_generation;
    QStringList present;
    for (const auto &screen : m_screens ? m_screens() : QList<GuideScreen>{}) {
        present << screen.id;
    }
    for (auto &[id, panel] : m_panels) {
        if (present.contains(id)) {
            update(panel, {});
        }
    }
    // 170 ms with the fade, 20 ms when motion is reduced.
    const Millis delay = reduce() ? kOrderOutAfterFade : kFadeOut + kOrderOutAfterFade;
    // The id is known only once schedule returns, so the callback reads it through this shared
    // cell to strike itself off the list.
    auto timer = std::make_shared<int>(0);
    *timer = m_clock.schedule(delay, [this, generation, timer] {
        m_timers.removeOne(*timer);
        // A show since then has raised the generation, and its overlays must stay up.
        if (m_generation != generation) {
            return;
        }
        for (auto &[id, panel] : m_panels) {
            panel.overlay->orderOut();
        }
    });
    m_timers << *timer;
}

void SnapGuides::rebuildPanels()
{
    for (auto &[id, panel] : m_panels) {
        panel.overlay->orderOut();
        // Removal callbacks point into the panels, so they go before the map is cleared.
        for (auto it = panel.removals.begin(); it != panel.removals.end(); ++it) {
            m_clock.unschedule(it.key());
        }
    }
    m_panels.clear();
    m_current.clear();
}

void SnapGuides::update(Panel &panel, const QList<Guide> &guides)
{
    const bool reduced = reduce();
    QList<Guide> visible;
    for (const auto &guide : guides) {
        if (crosses(guide, panel.screen.frame)) {
            visible << guide;
        }
    }
    for (auto &[guide, leaving] : panel.lines) {
        // A line already leaving keeps its first removal timer; a second one would outlive it.
        if (leaving || visible.contains(guide)) {
            continue;
        }
        leaving = true;
        const Guide gone = guide;
        // The panel is captured by reference, which std::map keeps valid while panels of other
        // screens are added. The guide is copied, because its map entry is erased in the callback.
        const int id = m_clock.schedule(reduced ? Millis(0) : kFadeOut, [this, &panel, gone] {
            for (auto it = panel.removals.begin(); it != panel.removals.end(); ++it) {
                if (it.value() == gone) {
                    panel.removals.erase(it);
                    break;
                }
            }
            const auto line = panel.lines.find(gone);
            if (line != panel.lines.end() && line->second) {
                panel.lines.erase(line);
                push(panel);
            }
        });
        panel.removals.insert(id, gone);
    }
    for (const auto &guide : visible) {
        const auto line = panel.lines.find(guide);
        if (line == panel.lines.end()) {
            panel.lines.emplace(guide, false);
        } else if (line->second) {
            // Back before it had gone: shown again, its removal forgotten.
            line->second = false;
            for (auto it = panel.removals.begin(); it != panel.removals.end(); ++it) {
                if (it.value() == guide) {
                    m_clock.unschedule(it.key());
                    panel.removals.erase(it);
                    break;
                }
            }
        }
    }
    push(panel);
}

void SnapGuides::push(Panel &panel)
{
    const Rect &frame = panel.screen.frame;
    QList<GuideLine> lines;
    for (const auto &[guide, leaving] : panel.lines) {
        if (guide.kind == Guide::Kind::vertical) {
            lines << GuideLine{true, localCoordinate(guide.at, frame.minX(), panel.screen.scale), leaving};
        } else {
            // The overlay counts from its top; the guide from the screen's bottom.
            lines << GuideLine{false, frame.height - localCoordinate(guide.at, frame.minY(), panel.screen.scale),
                               leaving};
        }
    }
    panel.overlay->setLines(lines, !reduce());
}

} // namespace vx
