/*
 * Checks that the model behind the guide lines updates its rows in place instead of resetting, by
 * comparing the rows and the signals after a second set of lines.
 */
#include "notewindow/guide_line_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Reads the rows through the roles a view uses, so the role mapping is tested along with the
// contents.
QList<GuideLine> rowsOf(const GuideLineModel &model)
{
    QList<GuideLine> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        rows << GuideLine{index.data(GuideLineModel::VerticalRole).toBool(), index.data(GuideLineModel::AtRole).toDouble(),
                          index.data(GuideLineModel::LeavingRole).toBool()};
    }
    return rows;
}

} // namespace

// A guide that stays keeps its row (its delegate keeps fading as it was);
// only lines that went are removed and only new ones appended.
TEST(GuideLineModel, AStayingLineKeepsItsRowWhileOthersComeAndGo)
{
    GuideLineModel model;
    // Aborts the test as soon as the model breaks the rules for item models, such as a wrong row
    // count during a change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setLines({{true, 100}, {false, 40}}, true);
    ASSERT_EQ(rowsOf(model), (QList<GuideLine>{{true, 100}, {false, 40}}));

    // The spies start after the first setLines, so they count the signals of the later update
    // alone.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The line at 40 is recognised by direction and position although its leaving flag differs. It
    // is changed at row 1, then row 0 is removed, and the two new lines go in at rows 1 and 2.
    model.setLines({{false, 40, true}, {true, 220}, {false, 300}}, false);

    EXPECT_EQ(rowsOf(model), (QList<GuideLine>{{false, 40, true}, {true, 220}, {false, 300}}));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 0) << "the vertical line at 100 went";
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 1);
    EXPECT_EQ(inserted.first().at(2).toInt(), 2);
    ASSERT_EQ(changed.count(), 1) << "the staying line only starts leaving";
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1) << "its row before the line above it went";
    EXPECT_EQ(changed.first().at(2).value<QList<int>>(), QList<int>{GuideLineModel::LeavingRole});
    EXPECT_FALSE(model.animated());

    model.setLines({}, true);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.animated());
}
