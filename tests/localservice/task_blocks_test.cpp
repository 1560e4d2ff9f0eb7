/*
 * Checks how the tasks of a note are rebuilt from its preview text while keeping the identity of
 * earlier blocks. Each call to reconcileTasks takes the new text, the earlier blocks, a time and,
 * where known, one document id per preview line. The result has one block per task line, and the
 * tests check its id, its parent and which earlier block it carries on. The output of one call can
 * be the earlier list of the next, as in the last test.
 */
#include "task_blocks.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace vxs;

namespace {

// The two times differ so that a block's updatedAt shows whether it was left alone or counted as
// changed.
constexpr qint64 kEarlier = 100;
constexpr qint64 kNow = 200;

// An earlier block whose one assignee names the block, so that where it went
// can be told after its id changed.
TaskBlock earlierBlock(const char *id, const char *text, int line, const char *parent = nullptr)
{
    TaskBlock block;
    block.blockId = QString::fromLatin1(id);
    block.text = QString::fromUtf8(text);
    block.line = line;
    if (parent) {
        block.parentId = QString::fromLatin1(parent);
    }
    // The assignees are not in the preview text, so they can reach the result only from the
    // earlier block.
    block.assignees = QJsonArray{QJsonObject{{QStringLiteral("id"), block.blockId}}};
    block.updatedAt = kEarlier;
    return block;
}

// Gives an empty string for a block that carries nothing on, which is how the cases mark a new
// task.
QString origin(const TaskBlock &block)
{
    return block.assignees.isEmpty() ? QString() : block.assignees.first().toObject().value(QStringLiteral("id")).toString();
}

} // namespace

TEST(ReconcileTasks, TaskLinesTakeTheIdsTheDocumentGivesTheirBlocks)
{
    // Expected per task line: its id ("*" a fresh one), the earlier block it
    // carries on ("" none) and its parent.
    struct Expected {
        const char *id;
        const char *from;
        const char *parent;
    };
    const struct {
        const char *name;
        QList<TaskBlock> earlier;
        const char *preview;
        // One id per preview line, plain and blank lines included, with an empty string where the
        // document gives none. If the counts differ, the whole list is ignored, since an id could
        // then land on the wrong line.
        QStringList ids;
        // Parents are compared by final id: when u1 becomes P, its child must name P, because u1
        // no longer exists.
        QList<Expected> tasks;
    } cases[] = {
        {"the document's id replaces the stand-in's own, the block carried on",
            {earlierBlock("u1", "pão", 1)}, "Compras\n[ ] pão", {"p", "t1"}, {{"t1", "u1", nullptr}}},
        {"a line's own id wins over another line's text",
            {earlierBlock("a", "x", 0), earlierBlock("b", "y", 1)}, "[ ] y\n[ ] x", {"a", ""},
            {{"a", "a", nullptr}, {"b", "b", nullptr}}},
        {"an earlier block the document names elsewhere leaves the line with its text",
            {earlierBlock("a", "x", 0)}, "[ ] x\n[ ] z", {"", "a"}, {{"*", "", nullptr}, {"a", "a", nullptr}}},
        {"lines without an id keep the block of the same text, else of the same line",
            {earlierBlock("a", "x", 0), earlierBlock("b", "y", 1)}, "[ ] x\n[ ] y2\n[ ] novo", {"", "", ""},
            {{"a", "a", nullptr}, {"b", "b", nullptr}, {"*", "", nullptr}}},
        {"a new task line takes its id",
            {}, "texto\n[ ] nova", {"", "n"}, {{"n", "", nullptr}}},
        {"an id two lines give counts for the first only",
            {}, "[ ] x\n[ ] y", {"d", "d"}, {{"d", "", nullptr}, {"*", "", nullptr}}},
        {"ids that do not match the preview's lines are not read",
            {earlierBlock("u1", "x", 0)}, "[ ] x\n[ ] y", {"t1"}, {{"u1", "u1", nullptr}, {"*", "", nullptr}}},
        {"a blank line counts as a line",
            {}, "a\n\n[ ] x", {"p", "", "t"}, {{"t", "", nullptr}}},
        {"an indented task's parent is its parent's final id",
            {earlierBlock("u1", "pai", 0), earlierBlock("u2", "filho", 1, "u1")}, "[ ] pai\n  [ ] filho", {"P", "F"},
            {{"P", "u1", nullptr}, {"F", "u2", "P"}}},
        {"a parent without an id keeps its own under a child that has one",
            {earlierBlock("u1", "pai", 0)}, "[ ] pai\n  [ ] filho", {"", "F"}, {{"u1", "u1", nullptr}, {"F", "", "u1"}}},
        {"without the document's ids", {earlierBlock("u1", "pão", 1)}, "Compras\n[ ] pão integral", {},
            {{"u1", "u1", nullptr}}},
    };
    for (const auto &test : cases) {
        const QList<TaskBlock> blocks = reconcileTasks(QString::fromUtf8(test.preview), test.earlier, kNow, test.ids);
        // The loop below reads both lists by the same index, so a different count has to stop the
        // test here.
        ASSERT_EQ(blocks.size(), test.tasks.size()) << test.name;
        QSet<QString> ids;
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const TaskBlock &block = blocks.at(i);
            const Expected &expected = test.tasks.at(i);
            // A fresh id cannot be known in advance; it only has to be there, and the set below
            // shows that it is unlike the others.
            if (QLatin1String(expected.id) == QLatin1String("*")) {
                EXPECT_FALSE(block.blockId.isEmpty()) << test.name;
            } else {
                EXPECT_EQ(block.blockId, QString::fromLatin1(expected.id)) << test.name << " line " << i;
            }
            EXPECT_EQ(origin(block), QString::fromLatin1(expected.from)) << test.name << " line " << i;
            EXPECT_EQ(block.parentId, expected.parent ? std::optional(QString::fromLatin1(expected.parent)) : std::nullopt)
                << test.name << " line " << i;
            ids.insert(block.blockId);
        }
        EXPECT_EQ(ids.size(), blocks.size()) << test.name << ": every id once";
    }
}

// Taking over the document's id changes how the task is named, not the task, so its time stays at
// 100 although u1 becomes t1.
TEST(ReconcileTasks, AnIdFromTheDocumentIsNoChangeOfTheTaskAndStaysAcrossLaterChanges)
{
    const QList<TaskBlock> named = reconcileTasks(QStringLiteral("Compras\n[ ] pão"), {earlierBlock("u1", "pão", 1)}, kNow,
                                                  {QStringLiteral("p"), QStringLiteral("t1")});
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named.first().updatedAt, kEarlier);

    // Changed where the document's ids are not known (through REST), the
    // task keeps the id its block has.
    const QList<TaskBlock> edited = reconcileTasks(QStringLiteral("Compras\n[x] pão\n[ ] leite"), named, kNow + 1);
    ASSERT_EQ(edited.size(), 2);
    EXPECT_EQ(edited.first().blockId, QStringLiteral("t1"));
    EXPECT_EQ(edited.first().updatedAt, kNow + 1);
}
