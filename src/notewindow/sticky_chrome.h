#pragma once

#include "platform/geometry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vx {

namespace StickyChrome {

// A point of a vertical fade: 0 at the top edge, 1 at the bottom edge.
struct Stop {
    double location = 0;
    double alpha = 0;

    bool operator==(const Stop &) const = default;
};

// Fades in over `top` points from the top edge and out over `bottom` points
// towards the bottom edge of a view `height` tall. The top fade never takes
// more than half the height, and the bottom fade never starts above its end.
QList<Stop> fadeStops(double height, double top, double bottom);

// The fade the note view lays over a snapshot of the editor.
inline constexpr double kChromeFadeTop = 32;
inline constexpr double kChromeFadeBottom = 30;

// The title bar's two corner controls, which open and close the page's side panes.
enum class Corner { sections, right };

// Also the tooltip and the accessibility label.
QString label(Corner corner);
QString symbol(Corner corner);
// The message posted to the note's editor page.
QString message(Corner corner);
// Whether the pane the page reports open ("sections" or "authorship") lights this corner.
bool isLit(Corner corner, const std::optional<QString> &pane);

} // namespace StickyChrome

// The stickies picked with Ctrl-clicks on their title bars.
struct StickySelection {
    QSet<QString> ids;

    bool isEmpty() const { return ids.isEmpty(); }
    bool contains(const QString &id) const { return ids.contains(id); }
    // Adds an absent id, removes a present one.
    void toggle(const QString &id);

    bool operator==(const StickySelection &) const = default;
};

// One window's pointer over its own chrome: whether a Ctrl-click becomes a
// selection toggle. A press on the title bar with Ctrl held is remembered;
// the release toggles only when the pointer moved less than 4 pt (further is a
// drag).
class SelectionClick {
public:
    static constexpr double kMaxTravel = 4;

    enum class Press {
        // Nothing to do with the selection.
        none,
        // A plain press on a sticky outside the selection: empty it.
        clearSelection,
    };

    // A pointer press in a window that is neither a pill nor being dismissed.
    Press pressed(Point screenPosition, bool control, bool onTitleBar, bool inSelection);
    // The release; true when the sticky's membership is to be toggled.
    bool released(Point screenPosition, bool pillOrDismissing);

private:
    std::optional<Point> m_pending;
};

// The other selected stickies moving along with the one being dragged.
struct GroupDrag {
    Point lead;
    QHash<QString, Point> others;

    // For each other window, its recorded origin moved as far as the lead has.
    QHash<QString, Point> origins(Point leadOrigin) const;

    // A group drag for `leadId` when it belongs to a selection of more than
    // one and some other selected window is eligible (has a window that is
    // neither a pill nor being dismissed); `eligibleOrigins` holds those
    // windows' origins.
    static std::optional<GroupDrag> prepare(const QString &leadId, Point leadOrigin, const StickySelection &selection,
                                            const QHash<QString, Point> &eligibleOrigins);

    bool operator==(const GroupDrag &) const = default;
};

} // namespace vx
