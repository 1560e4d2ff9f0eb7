/*
 * Reads and rewrites the plain text of a preview line by line, including the markers that make a
 * line a task. previewLines skips blank lines but numbers the rest by their place in the full
 * text, so its index can be handed to withTaskState unchanged. The edits touch a single line and
 * join the text again with its other lines as they were.
 */
#include "preview_text.h"

#include <array>
#include <utility>

namespace vxs {

namespace {

// The markers a task line begins with, after its indentation.
constexpr std::array<std::pair<const char *, TaskState>, 4> kMarkers{{
    {"[ ] ", TaskState::todo},
    {"[x] ", TaskState::done},
    {"[X] ", TaskState::done},
    {"[/] ", TaskState::doing},
}};

// Holds for each marker in the table, the trailing space included; cutting and replacing markers
// both rely on it.
constexpr qsizetype kMarkerLength = 4;

// Leaves out carriage returns and other control characters, but takes in the no-break space, which
// Unicode counts as a space separator.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

qsizetype indentationOf(const QString &line)
{
    qsizetype indent = 0;
    while (indent < line.size() && line.at(indent).isSpace()) {
        ++indent;
    }
    return indent;
}

// The space after the bracket is required: "[x]milk" is plain text.
std::optional<TaskState> markerAt(QStringView text)
{
    for (const auto &[marker, state] : kMarkers) {
        if (text.startsWith(QLatin1String(marker))) {
            return state;
        }
    }
    return std::nullopt;
}

// Done is written with a small x, so setting a "[X] " line to done changes it to "[x] ".
const char *markerOf(TaskState state)
{
    switch (state) {
    case TaskState::todo: return "[ ] ";
    case TaskState::doing: return "[/] ";
    case TaskState::done: return "[x] ";
    }
    Q_UNREACHABLE();
}

} // namespace

QString rawValue(TaskState state)
{
    switch (state) {
    case TaskState::todo: return QStringLiteral("todo");
    case TaskState::doing: return QStringLiteral("doing");
    case TaskState::done: return QStringLiteral("done");
    }
    Q_UNREACHABLE();
}

// Compares with rawValue() itself, so both directions share one spelling. The match is exact, and
// "Done" gives nothing.
std::optional<TaskState> taskStateFromRaw(const QString &raw)
{
    for (const TaskState state : {TaskState::todo, TaskState::doing, TaskState::done}) {
        if (raw == rawValue(state)) {
            return state;
        }
    }
    return std::nullopt;
}

QList<PreviewLine> previewLines(const QString &preview)
{
    QList<PreviewLine> lines;
    const QStringList raw = preview.split(QLatin1Char('\n'));
    for (int index = 0; index < raw.size(); ++index) {
        const QString &line = raw.at(index);
        qsizetype begin = 0;
        qsizetype end = line.size();
        while (begin < end && isHorizontalSpace(line.at(begin))) {
            ++begin;
        }
        // The carriage return is cut here too, so text with CRLF line ends gives the same lines as
        // text with LF.
        while (end > begin && (isHorizontalSpace(line.at(end - 1)) || line.at(end - 1) == QLatin1Char('\r'))) {
            --end;
        }
        const QStringView trimmed = QStringView(line).mid(begin, end - begin);
        if (trimmed.isEmpty()) {
            continue;
        }
        PreviewLine parsed;
        parsed.index = index;
        parsed.indented = line.at(0).isSpace();
        // The marker's own trailing space is part of it, so it is looked for
        // before the trailing white space is cut.
        parsed.task = markerAt(QStringView(line).mid(begin));
        // For "  [x] milk " the trimmed range is 2 to 10, so the text starts at 6 and is 4 long:
        // "milk".
        parsed.text = parsed.task ? QStringView(line).mid(begin + kMarkerLength, end - begin - kMarkerLength).toString()
                                  : trimmed.toString();
        // A marker with nothing after it is no task: in "[ ] " the trimmed range is 3 long,
        // shorter than the marker, so the line becomes the plain text "[ ]".
        if (parsed.task && end - begin < kMarkerLength) {
            parsed.task.reset();
            parsed.text = trimmed.toString();
        }
        lines.append(parsed);
    }
    return lines;
}

QString titleOf(const QString &preview)
{
    const QList<PreviewLine> lines = previewLines(preview);
    return lines.isEmpty() ? QString() : lines.first().text;
}

// Only the first line that is not blank changes, and it keeps its indentation and marker: "  [x]
// milk" renamed to "bread" becomes "  [x] bread". A preview of blank lines alone is replaced by
// the title.
QString renamedPreview(const QString &preview, bool board, const QString &title)
{
    if (board) {
        return title;
    }
    QStringList lines = preview.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const qsizetype indent = indentationOf(line);
        const auto state = markerAt(QStringView(line).mid(indent));
        const QString marker = state ? line.mid(indent, kMarkerLength) : QString();
        line = line.left(indent) + marker + title;
        return lines.join(QLatin1Char('\n'));
    }
    return title;
}

// The index counts blank lines: in "[ ] a", an empty line and "[ ] b", index 2 is "b". An index
// out of range or a line without a marker returns the preview unchanged.
QString withTaskState(const QString &preview, int index, TaskState state)
{
    QStringList lines = preview.split(QLatin1Char('\n'));
    if (index < 0 || index >= lines.size()) {
        return preview;
    }
    QString &line = lines[index];
    qsizetype begin = 0;
    while (begin < line.size() && isHorizontalSpace(line.at(begin))) {
        ++begin;
    }
    if (!markerAt(QStringView(line).mid(begin))) {
        return preview;
    }
    // Old and new markers are equally long, so the indentation and the text after the marker stay
    // as they are.
    line.replace(begin, kMarkerLength, QLatin1String(markerOf(state)));
    return lines.join(QLatin1Char('\n'));
}

} // namespace vxs
