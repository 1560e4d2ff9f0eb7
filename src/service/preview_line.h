#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace vx {

// One meaningful line of a note's preview text. Task lines carry one of the
// markers "[ ] " (open), "[x] " or "[X] " (done) and "[/] " (in progress).
struct PreviewLine {
    // The line without surrounding white space and without its task marker.
    QString text;
    // Absent: not a task; false: an open task (or one in progress); true: done.
    std::optional<bool> task;
    // The task is in progress.
    bool doing = false;
    // The line began with white space (a sub-item).
    bool indented = false;

    // The lines of `preview`, in text order. Blank lines yield nothing; any
    // text, even empty, gives a result.
    static QList<PreviewLine> parse(QStringView preview);

    bool operator==(const PreviewLine &) const = default;
};

// Tallies of the top-level task lines of a preview (or of an open editor page).
struct TaskCounts {
    qint64 todo = 0;
    qint64 doing = 0;
    qint64 done = 0;

    // Counts the task lines that are not indented; plain lines count nowhere.
    static TaskCounts fromLines(const QList<PreviewLine> &lines);

    bool operator==(const TaskCounts &) const = default;
};

} // namespace vx
