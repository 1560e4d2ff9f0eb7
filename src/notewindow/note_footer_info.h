#pragma once

#include "service/note.h"
#include "service/preview_line.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

// What a sticky's footer shows: task progress, who else is in the sticky and
// when it was last edited. The title bar uses it too.
struct NoteFooterInfo {
    qint64 done = 0;
    qint64 total = 0;
    qint64 minutesAgo = 0;
    QList<Member> faces;
    bool byClaude = false;

    // Counts reported by the open page win over the preview's own task lines.
    // The signed-in user (`myId`) is never among the faces; Claude joins them
    // once it has edited the note. `nowMillis` is wall-clock time.
    static NoteFooterInfo make(const Note &note, const std::optional<TaskCounts> &counts,
                               const std::optional<QString> &myId, qint64 nowMillis);

    // "%1 de %2" (done of total); none without tasks.
    std::optional<QString> progressLabel() const;
    // "editado agora", "editado há N min" / "h" / "d", or Claude's own forms.
    QString editedLabel() const;

    bool operator==(const NoteFooterInfo &) const = default;
};

// Claude, shown among a note's people once it has edited the note.
const Member &claudeMember();

// A row of overlapping faces: who is drawn, and the "+N" of the rest.
struct FacesRow {
    QList<Member> shown;
    // 0 when everyone is shown.
    qsizetype more = 0;
    // Every name, joined with ", ".
    QString accessibleLabel;

    static FacesRow of(const QList<Member> &members, qsizetype maxShown);

    bool operator==(const FacesRow &) const = default;
};

// "+N": the count of people left out of a row.
QString moreLabel(qsizetype more);

} // namespace vx
