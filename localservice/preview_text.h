#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vxs {

enum class TaskState { todo, doing, done };

QString rawValue(TaskState state);
std::optional<TaskState> taskStateFromRaw(const QString &raw);

// One line of a note's preview (its content as plain-text lines, split at
// line feeds) that holds some text.
struct PreviewLine {
    // Index of the line among all lines of the preview, blank ones included.
    int index = 0;
    // The text without surrounding white space and without a task marker.
    QString text;
    // The marker's state for a task line ("[ ] ", "[/] ", "[x] " or "[X] ").
    std::optional<TaskState> task;
    // The line begins with white space (a sub-item).
    bool indented = false;
};

QList<PreviewLine> previewLines(const QString &preview);

// The note's title: the text of its first line with text, or "".
QString titleOf(const QString &preview);

// The preview after a rename: the first line with text keeps its indentation
// and task marker and takes the title; a board's preview is the title itself.
QString renamedPreview(const QString &preview, bool board, const QString &title);

// The preview with the task marker of line `index` replaced by the marker of
// `state`; unchanged when that line is no task.
QString withTaskState(const QString &preview, int index, TaskState state);

} // namespace vxs
