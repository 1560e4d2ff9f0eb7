#include "speech/transcript_items.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// The rows a view keeps: a word rewritten in place stays the same row (no
// new entrance), new positions are inserted and make one, gone ones leave.
TEST(TranscriptWords, KeepsEachWordsRowByPosition)
{
    TranscriptWordsModel model;
    QStringList events;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        events << QStringLiteral("insert %1-%2").arg(first).arg(last);
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first, int last) {
        events << QStringLiteral("remove %1-%2").arg(first).arg(last);
    });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
        events << QStringLiteral("change %1-%2").arg(from.row()).arg(to.row());
    });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { events << QStringLiteral("reset"); });

    model.setDisplay(QStringLiteral("olá mun"));
    model.setDisplay(QStringLiteral("olá mundo de"));
    model.setStable(QStringLiteral("olá mundo"));
    model.setDisplay(QStringLiteral("olá mundo"));
    EXPECT_EQ(events, (QStringList{"insert 0-1", "change 1-1", "insert 2-2", "change 0-0", "change 1-1",
                                   "remove 2-2"}));

    const auto role = [&](int row, TranscriptWordsModel::Role r) { return model.data(model.index(row), r); };
    EXPECT_EQ(role(1, TranscriptWordsModel::TextRole).toString(), QStringLiteral("mundo"));
    EXPECT_TRUE(role(1, TranscriptWordsModel::StableRole).toBool());
    // The first words came with the transcript; only later ones enter.
    EXPECT_FALSE(role(0, TranscriptWordsModel::EntersRole).toBool());
    model.setDisplay(QStringLiteral("olá mundo novo"));
    EXPECT_TRUE(role(2, TranscriptWordsModel::EntersRole).toBool());
}

} // namespace
} // namespace vx
