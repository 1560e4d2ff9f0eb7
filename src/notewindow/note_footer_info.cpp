/*
 * Turns a note into the texts and faces of its footer. make() gathers task counts, age and people
 * into plain values, the label methods put those into translated words, and FacesRow cuts a list
 * of people to the number that fits. The clock time is passed in, so the results depend only on
 * the arguments and the installed translation.
 */
#include "notewindow/note_footer_info.h"

#include <QCoreApplication>

namespace vx {

namespace {

// Both are in minutes, the unit of minutesAgo.
constexpr qint64 kHour = 60;
constexpr qint64 kDay = 1440;
const QString kClaude = QStringLiteral("claude");

} // namespace

const Member &claudeMember()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Member claude{kClaude, QStringLiteral("Claude"), QString(), std::nullopt, kClaude};
    return claude;
}

NoteFooterInfo NoteFooterInfo::make(const Note &note, const std::optional<TaskCounts> &counts,
                                    const std::optional<QString> &myId, qint64 nowMillis)
{
    const TaskCounts tallies = counts ? *counts : TaskCounts::fromLines(PreviewLine::parse(note.preview));
    NoteFooterInfo info;
    info.done = tallies.done;
    // Tasks in progress count toward the total but not as done: 2 to do, 1 doing and 3 done give 3
    // of 6.
    info.total = tallies.todo + tallies.doing + tallies.done;
    // Whole minutes, truncated toward zero; a time in the future reads as now.
    info.minutesAgo = std::max<qint64>(0, (nowMillis - note.contentUpdatedAt) / 60'000);
    // Without a known user nobody can be left out, so every member gets a face.
    for (const auto &member : note.members) {
        if (!myId || member.userId != *myId) {
            info.faces << member;
        }
    }
    // Added last, so Claude is the first to fall into the "+N" when the row is cut. This depends
    // on any past edit, while byClaude below looks only at the latest one.
    if (note.claudeEditedAt) {
        info.faces << claudeMember();
    }
    info.byClaude = note.lastEditor == kClaude;
    return info;
}

std::optional<QString> NoteFooterInfo::progressLabel() const
{
    // Only a total of zero gives no label; three open tasks still read "0 de 3".
    if (total == 0) {
        return std::nullopt;
    }
    return QCoreApplication::translate("NoteFooter", "%1 de %2", "Sticky footer: tasks done of total")
        .arg(done)
        .arg(total);
}

// Picks the largest unit that fits and drops the remainder: 59 reads as 59 min, 60 as 1 h, 1439 as
// 23 h and 1440 as 1 d. Each form is translated as a whole sentence, so a translation may put the
// number anywhere.
QString NoteFooterInfo::editedLabel() const
{
    const qint64 m = minutesAgo;
    if (m == 0) {
        return byClaude ? QCoreApplication::translate("NoteFooter", "Claude editou agora",
                                                      "Sticky footer: Claude (the AI) made the last change just now")
                        : QCoreApplication::translate("NoteFooter", "editado agora");
    }
    if (m < kHour) {
        return (byClaude ? QCoreApplication::translate("NoteFooter", "Claude editou há %1 min",
                                                       "Sticky footer: Claude made the last change N minutes ago")
                         : QCoreApplication::translate("NoteFooter", "editado há %1 min"))
            .arg(m);
    }
    if (m < kDay) {
        return (byClaude ? QCoreApplication::translate("NoteFooter", "Claude editou há %1 h",
                                                       "Sticky footer: Claude made the last change N hours ago")
                         : QCoreApplication::translate("NoteFooter", "editado há %1 h"))
            .arg(m / kHour);
    }
    return (byClaude ? QCoreApplication::translate("NoteFooter", "Claude editou há %1 d",
                                                   "Sticky footer: Claude made the last change N days ago")
                     : QCoreApplication::translate("NoteFooter", "editado há %1 d"))
        .arg(m / kDay);
}

FacesRow FacesRow::of(const QList<Member> &members, qsizetype maxShown)
{
    FacesRow row;
    // The limit is raised to 0 because mid() with a negative length would return the whole list.
    // Five members with a limit of 3 give three shown and a `more` of 2.
    row.shown = members.mid(0, std::max<qsizetype>(0, maxShown));
    row.more = members.size() - row.shown.size();
    QStringList names;
    // Takes all members, not just the shown ones, so the label also names those behind the "+N".
    for (const auto &member : members) {
        names << member.name;
    }
    row.accessibleLabel = names.join(QStringLiteral(", "));
    return row;
}

QString moreLabel(qsizetype more)
{
    return QCoreApplication::translate("Faces", "+%1").arg(more);
}

} // namespace vx
