#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace vx {

class Defaults;

// The per-user stores of the meeting window's website data: each user's
// store is named by a UUID made from the user id, and every store the
// application made is remembered in "meet.webSessions", so that sign-out can
// remove them all.
namespace MeetWebSession {

inline const QString kSessionsKey = QStringLiteral("meet.webSessions");

// The same user id gives the same name-based (version 5 layout) UUID.
QUuid identifier(const QString &userId);
// The canonical text of an identifier: upper-case, without braces.
QString text(const QUuid &id);
// The identifier a remembered entry names; none unless the entry is the
// canonical text of a UUID.
std::optional<QUuid> parse(const QString &entry);

void remember(const QUuid &id, Defaults &defaults);
void forget(const QUuid &id, Defaults &defaults);

} // namespace MeetWebSession

} // namespace vx
