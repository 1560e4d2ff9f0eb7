#pragma once

#include "service/note.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vx {

// The rules the two share sheets have in common: the one e-mail check, the
// recent collaborators offered under the sticky's field, and the colours and
// photos of the people's avatars.
namespace ShareSheet {

// How many recent collaborators the sticky's sheet offers.
inline constexpr int kRecentLimit = 4;

// True when the whole text is one e-mail address: something without "@" or
// white space, "@", then such text with a full stop followed by more of it.
// Callers trim first.
bool isValidEmail(const QString &text);

// A person met on another sticky, one click away from an invitation.
struct Recent {
    // Spelled as first met; also the entry's identity.
    QString email;
    // Present for people met as members, absent for pending invitations.
    std::optional<QString> name;
    std::optional<QString> avatarUrl;
    std::optional<QString> userId;

    bool operator==(const Recent &) const = default;
};

// The people of `notes` (in the order given) ranked by how many other notes
// they are members of, then the addresses only invited somewhere; without
// the people of `current` and without `me`; kept when the address starts
// with the query or the name contains it; at most `limit`.
QList<Recent> recents(const QList<Note> &notes, const std::optional<Note> &current, const std::optional<QString> &me,
                      const QString &query, int limit);

// The text without spaces and tabs at either end (line breaks stay).
QString trimSpacesAndTabs(const QString &text);

// The initials avatar's colour for a person: the collaborator colour of the
// seed, and Claude's own for "claude".
QString avatarColor(const QString &seed);
// The grey of a pending invitation's avatar.
inline constexpr const char *kInvitationGrey = "#8E8E93";

// The address a member's photo is loaded from: only an https address, since
// it comes from other people; none otherwise.
QUrl photoUrl(const std::optional<QString> &address);

} // namespace ShareSheet

} // namespace vx
