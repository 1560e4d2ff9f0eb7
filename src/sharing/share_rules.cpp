/*
 * Holds the checks and choices of the share sheets as free functions whose results depend on their
 * arguments. recents() does most of the work: it counts members over the notes, adds addresses
 * that are only invited, ranks them, then filters by the typed text, comparing addresses in lower
 * case throughout. The others decide on single texts: an address, a colour seed or a photo's
 * location.
 */
#include "sharing/share_rules.h"

#include "service/peer.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <utility>

namespace vx::ShareSheet {

bool isValidEmail(const QString &text)
{
    // With Unicode properties \s is white space as Unicode has it, not only ASCII.
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[^@\\s]+@[^@\\s]+\\.[^@\\s]+")),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!rule.isValid()) {
        return false;
    }
    // The rule is anchored at both ends, so a second “@” or a trailing space fails the whole text.
    return rule.match(text).hasMatch();
}

QList<Recent> recents(const QList<Note> &notes, const std::optional<Note> &current, const std::optional<QString> &me,
                      const QString &query, int limit)
{
    QSet<QString> excluded;
    if (current) {
        for (const Member &member : current->members) {
            excluded.insert(member.email.toLower());
        }
        for (const QString &address : current->invites) {
            excluded.insert(address.toLower());
        }
    }
    const auto skipped = [&current](const Note &note) { return current && note.id == current->id; };

    QHash<QString, int> counts;
    QList<Recent> members;
    QList<QString> memberKeys;
    for (const Note &note : notes) {
        if (skipped(note)) {
            continue;
        }
        for (const Member &member : note.members) {
            // The signed-in user is left out by id, whatever address the note carries.
            if (me && *me == member.userId) {
                continue;
            }
            const QString key = member.email.toLower();
            if (excluded.contains(key)) {
                continue;
            }
            auto count = counts.find(key);
            if (count == counts.end()) {
                members.append({member.email, member.name, member.avatarUrl, member.userId});
                memberKeys.append(key);
                // A first meeting enters 0 and the increment below makes it 1; the iterator is
                // taken anew because inserting may move the table.
                count = counts.insert(key, 0);
            }
            ++*count;
        }
    }

    QList<Recent> invited;
    QList<QString> invitedKeys;
    // Runs after all members are counted, so someone who is a member of one note and invited to
    // another appears once, as a member with a name.
    for (const Note &note : notes) {
        if (skipped(note)) {
            continue;
        }
        for (const QString &address : note.invites) {
            const QString key = address.toLower();
            if (excluded.contains(key) || counts.contains(key) || invitedKeys.contains(key)) {
                continue;
            }
            invited.append({address, std::nullopt, std::nullopt, std::nullopt});
            invitedKeys.append(key);
        }
    }

    // Highest count first; equal counts in the order the scan met them.
    QList<qsizetype> order(members.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int countA = counts.value(memberKeys.at(a));
        const int countB = counts.value(memberKeys.at(b));
        // The index settles ties, as std::sort doesn't keep equal items in order: counts 1, 3, 3
        // give the order 1, 2, 0.
        return countA != countB ? countA > countB : a < b;
    });
    QList<Recent> ranked;
    for (const qsizetype index : order) {
        ranked.append(members.at(index));
    }
    ranked.append(invited);

    const QString needle = trimSpacesAndTabs(query).toLower();
    QList<Recent> result;
    for (const Recent &entry : std::as_const(ranked)) {
        // Tested before adding, so a limit of 0 gives an empty list.
        if (result.size() >= limit) {
            break;
        }
        // The query “an” finds the name “Joana” but not an address beginning with “joana”.
        if (needle.isEmpty() || entry.email.toLower().startsWith(needle) ||
            (entry.name && entry.name->toLower().contains(needle))) {
            result.append(entry);
        }
    }
    return result;
}

QString trimSpacesAndTabs(const QString &text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A text of blanks alone ends with begin equal to end, so the second loop doesn't run and the
    // result is empty.
    while (begin < end && blank(text.at(begin))) {
        ++begin;
    }
    while (end > begin && blank(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QString avatarColor(const QString &seed)
{
    if (seed == QLatin1String("claude")) {
        return QStringLiteral("#D97757");
    }
    return Peer::cursorColor(seed);
}

QUrl photoUrl(const std::optional<QString> &address)
{
    if (!address) {
        return {};
    }
    const QUrl url(*address, QUrl::StrictMode);
    // An empty QUrl stands for no photo; the host test also turns away an https address that names
    // no server.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return {};
    }
    return url;
}

} // namespace vx::ShareSheet
