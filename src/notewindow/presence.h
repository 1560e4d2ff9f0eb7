#pragma once

#include "service/peer.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace vx {

// The people with a sticky open, as its title bar shows them.
namespace Presence {

inline constexpr qsizetype kMaxShown = 3;

// Upper-case first characters of the first two parts of `name` split at
// spaces, "@" and "."; "?" when there is none.
QString initials(const QString &name);
// "<name> está nesta nota", "<a, b> estão nesta nota", or empty.
QString spokenLabel(const QList<Peer> &peers);
// Every name, joined with ", ".
QString tooltip(const QList<Peer> &peers);
// One person's badge as the face rows draw it: {initials, colorHex, inkHex}.
// A colour that is not one draws the fallback paper; the ink is still worked
// out for the colour as given.
QVariantMap badge(const QString &name, const QString &colorHex);

// One drawn avatar of the title bar's row. A person is told apart by the
// whole peer (name and colour), so that a row that changes keeps the avatars
// of those who stay and only the others come or go.
struct Avatar {
    QString key;
    QString initials;
    QString colorHex;
    QString inkHex;

    bool operator==(const Avatar &) const = default;
};
// The first kMaxShown peers' avatars; a second identical peer gets a key of
// its own.
QList<Avatar> avatars(const QList<Peer> &peers);

} // namespace Presence

} // namespace vx
