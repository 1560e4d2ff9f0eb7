/*
 * Stores task blocks as JSON and carries their identity from one preview of a document to the
 * next. reconcileTasks splits the preview into lines, matches task lines to earlier blocks in
 * three passes (document id, text, line number), and builds the new list in line order. A matched
 * block brings along its due date, agent and assignees; a line without a match starts a new block,
 * and an earlier block that no line claims drops out.
 */
#include "task_blocks.h"

#include <QSet>
#include <QUuid>

#include <vector>

namespace vxs {

QJsonObject TaskBlock::toStorage() const
{
    QJsonObject object{{QStringLiteral("blockId"), blockId}, {QStringLiteral("text"), text},
        {QStringLiteral("state"), rawValue(state)}, {QStringLiteral("line"), line},
        {QStringLiteral("assignees"), assignees}, {QStringLiteral("updatedAt"), updatedAt}};
    if (parentId) {
        object.insert(QStringLiteral("parentId"), *parentId);
    }
    if (due) {
        object.insert(QStringLiteral("due"), *due);
    }
    if (agent) {
        object.insert(QStringLiteral("agent"), *agent);
    }
    return object;
}

std::optional<TaskBlock> TaskBlock::fromStorage(const QJsonObject &object)
{
    TaskBlock block;
    block.blockId = object.value(QStringLiteral("blockId")).toString();
    const auto state = taskStateFromRaw(object.value(QStringLiteral("state")).toString());
    // An id and a known state are required; the other fields fall back to empty, 0 or unset.
    if (block.blockId.isEmpty() || !state) {
        return std::nullopt;
    }
    block.state = *state;
    block.text = object.value(QStringLiteral("text")).toString();
    block.line = object.value(QStringLiteral("line")).toInt();
    block.assignees = object.value(QStringLiteral("assignees")).toArray();
    block.updatedAt = object.value(QStringLiteral("updatedAt")).toInteger();
    if (object.value(QStringLiteral("parentId")).isString()) {
        block.parentId = object.value(QStringLiteral("parentId")).toString();
    }
    if (object.value(QStringLiteral("due")).isObject()) {
        block.due = object.value(QStringLiteral("due")).toObject();
    }
    if (object.value(QStringLiteral("agent")).isObject()) {
        block.agent = object.value(QStringLiteral("agent")).toObject();
    }
    return block;
}

QList<TaskBlock> reconcileTasks(const QString &preview, const QList<TaskBlock> &earlier, qint64 now,
                                const QStringList &documentIds)
{
    std::vector<bool> used(size_t(earlier.size()), false);
    const auto take = [&](auto matches) -> std::optional<TaskBlock> {
        for (qsizetype i = 0; i < earlier.size(); ++i) {
            // A block is handed out once, so two lines with the same text get two different
            // blocks, in the order of the earlier list.
            if (!used[size_t(i)] && matches(earlier.at(i))) {
                used[size_t(i)] = true;
                return earlier.at(i);
            }
        }
        return std::nullopt;
    };

    const QList<PreviewLine> lines = previewLines(preview);
    // The document's id of each task line, each id used once.
    std::vector<QString> ids(size_t(lines.size()));
    // Ids are usable when there is one for each preview line: a text with one newline needs two.
    // With another count they cannot be aligned and are ignored as a whole.
    if (documentIds.size() == preview.count(QLatin1Char('\n')) + 1) {
        QSet<QString> seen;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString &id = documentIds.at(lines.at(i).index);
            if (lines.at(i).task && !id.isEmpty() && !seen.contains(id)) {
                seen.insert(id);
                ids[size_t(i)] = id;
            }
        }
    }
    // A line the document names keeps the block of that name; then blocks
    // whose text is unchanged keep their identity wherever their line moved;
    // the last pass gives the rest the block of their line.
    std::vector<std::optional<TaskBlock>> matched(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!ids[size_t(i)].isEmpty()) {
            matched[size_t(i)] = take([&](const TaskBlock &block) { return block.blockId == ids[size_t(i)]; });
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).task && !matched[size_t(i)]) {
            matched[size_t(i)] = take([&](const TaskBlock &block) { return block.text == lines.at(i).text; });
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).task && !matched[size_t(i)]) {
            matched[size_t(i)] = take([&](const TaskBlock &block) { return block.line == lines.at(i).index; });
        }
    }

    QList<TaskBlock> blocks;
    std::optional<QString> topLevel;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PreviewLine &line = lines.at(i);
        if (!line.task) {
            continue;
        }
        TaskBlock block;
        if (matched[size_t(i)]) {
            block = *matched[size_t(i)];
        } else {
            block.blockId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            block.updatedAt = now;
        }
        if (!ids[size_t(i)].isEmpty()) {
            block.blockId = ids[size_t(i)];
        }
        // Compared before the new values are written. A task that merely moves or changes its
        // parent keeps its updatedAt.
        if (block.text != line.text || block.state != *line.task) {
            block.updatedAt = now;
        }
        block.text = line.text;
        block.state = *line.task;
        block.line = line.index;
        // Nesting is one level deep: an indented task belongs to the last unindented task above
        // it, even across lines that are not tasks, and has no parent if there is no such task.
        block.parentId = line.indented ? topLevel : std::nullopt;
        if (!line.indented) {
            topLevel = block.blockId;
        }
        blocks.append(block);
    }
    return blocks;
}

} // namespace vxs
