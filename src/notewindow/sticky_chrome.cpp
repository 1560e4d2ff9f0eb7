/*
 * Holds the rules behind a sticky's chrome as plain values, without touching a window: fade stops,
 * corner controls, Ctrl-click selection and group dragging. SelectionClick carries a press over to
 * its release, and StickySelection keeps the ids from which GroupDrag::prepare records the origins
 * that later moves are measured from.
 */
#include "notewindow/sticky_chrome.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace vx {

namespace StickyChrome {

QList<Stop> fadeStops(double height, double top, double bottom)
{
    if (!(height > 0)) {
        return {{0, 1}, {1, 1}};
    }
    // With height 100, top 32 and bottom 30 the stops are 0, 0.32, 0.7 and 1. At height 40 both
    // inner stops meet at 0.5.
    const double t = std::min(0.5, top / height);
    if (bottom > 0) {
        const double b = std::max(t, 1 - bottom / height);
        return {{0, 0}, {t, 1}, {b, 1}, {1, 0}};
    }
    return {{0, 0}, {t, 1}, {1, 1}};
}

QString label(Corner corner)
{
    return corner == Corner::sections
        ? QCoreApplication::translate("StickyChrome", "Mostrar ou ocultar as seções")
        : QCoreApplication::translate("StickyChrome", "Mostrar ou ocultar o lado direito");
}

QString symbol(Corner corner)
{
    return corner == Corner::sections ? QStringLiteral("sidebar.left") : QStringLiteral("sidebar.right");
}

QString message(Corner corner)
{
    return corner == Corner::sections ? QStringLiteral("toggleSections") : QStringLiteral("toggleRight");
}

bool isLit(Corner corner, const std::optional<QString> &pane)
{
    if (!pane) {
        return false;
    }
    return *pane == (corner == Corner::sections ? QStringLiteral("sections") : QStringLiteral("authorship"));
}

} // namespace StickyChrome

void StickySelection::toggle(const QString &id)
{
    // QSet::remove tells whether the id was there, which saves a separate lookup.
    if (!ids.remove(id)) {
        ids.insert(id);
    }
}

SelectionClick::Press SelectionClick::pressed(Point screenPosition, bool control, bool onTitleBar, bool inSelection)
{
    if (control) {
        // A Ctrl-press off the title bar also drops a press remembered earlier.
        m_pending = onTitleBar ? std::optional<Point>(screenPosition) : std::nullopt;
        return Press::none;
    }
    m_pending.reset();
    return inSelection ? Press::none : Press::clearSelection;
}

bool SelectionClick::released(Point screenPosition, bool pillOrDismissing)
{
    // Taken out whatever the outcome, so one press can toggle at most once.
    const auto pending = std::exchange(m_pending, std::nullopt);
    if (!pending || pillOrDismissing) {
        return false;
    }
    // Travel is measured straight: 3 across and 2 up is about 3.6 and toggles, exactly 4 does not.
    return std::hypot(screenPosition.x - pending->x, screenPosition.y - pending->y) < kMaxTravel;
}

QHash<QString, Point> GroupDrag::origins(Point leadOrigin) const
{
    QHash<QString, Point> moved;
    for (auto it = others.begin(); it != others.end(); ++it) {
        // Measured from the recorded origins, so repeated moves add up no error. A lead going from
        // (100, 100) to (130, 90) takes a window at (300, 200) to (330, 190).
        moved.insert(it.key(), {it->x + leadOrigin.x - lead.x, it->y + leadOrigin.y - lead.y});
    }
    return moved;
}

std::optional<GroupDrag> GroupDrag::prepare(const QString &leadId, Point leadOrigin, const StickySelection &selection,
                                            const QHash<QString, Point> &eligibleOrigins)
{
    if (!selection.contains(leadId) || selection.ids.size() < 2) {
        return std::nullopt;
    }
    GroupDrag drag{leadOrigin, {}};
    for (const auto &id : selection.ids) {
        if (id != leadId && eligibleOrigins.contains(id)) {
            drag.others.insert(id, eligibleOrigins.value(id));
        }
    }
    if (drag.others.isEmpty()) {
        return std::nullopt;
    }
    return drag;
}

} // namespace vx
