/*
 * Checks that the pinned items can be reordered from the visible list, and that they are written
 * to and read from the defaults as JSON text. The tests put items straight into a Pins object over
 * an in-memory store, call move or save, and then look at both the list and the store. A second
 * Pins over the same store shows what would be there after a restart.
 */
#include "library/pins.h"

#include "support/memory_defaults.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace vx;

namespace {

QList<TabItem> items(const QString &ids)
{
    QList<TabItem> list;
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
        list.append(TabItem::sticky(id));
    }
    return list;
}

} // namespace

// Both indices count visible rows, while the pins may hold entries without a row. The target is a
// gap counted before the source is taken out: moving 0 to 2 in A,B,C gives B,A,C, and 3, the row
// count, means the end. Pins without a row keep their place among the others: with A,X,B shown as
// A,B, moving 1 to 0 gives B,A,X.
TEST(Pins, MoveRowsMapsTheVisibleRowsOntoThePins)
{
    struct Case {
        QString pins;
        QString rows;
        qsizetype from;
        qsizetype to;
        QString expected;
    };
    const Case cases[] = {
        {"A,B,C", "A,B,C", 0, 2, "B,A,C"},
        {"A,B,C", "A,B,C", 2, 0, "C,A,B"},
        {"A,B,C", "A,B,C", 0, 3, "B,C,A"},
        {"A,B,C", "A,B,C", 1, 1, "A,B,C"},
        // X has no row: its note or project is gone.
        {"A,X,B", "A,B", 1, 0, "B,A,X"},
        {"A,X,B", "A,B", 0, 2, "X,B,A"},
        {"X,A,B", "A,B", 1, 0, "X,B,A"},
        // A row without its pin, or indices outside the rows, move nothing.
        {"A,B", "A,Q", 1, 0, "A,B"},
        {"A,B", "A,B", 2, 0, "A,B"},
        {"A,B", "A,B", -1, 0, "A,B"},
        {"A,B", "A,B", 0, 3, "A,B"},
        {"A,B", "A,B", 0, -1, "A,B"},
        // A destination row without its pin drops the source where it is.
        {"A,B,C", "A,Q,C", 0, 1, "A,B,C"},
    };
    for (const Case &c : cases) {
        const QString &expected = c.expected;
        test::MemoryDefaults defaults;
        Pins pins(defaults);
        // Setting the items directly writes nothing, so a stored key found later must come from
        // move.
        pins.items = items(c.pins);
        pins.move(items(c.rows), c.from, c.to);
        QStringList ids;
        for (const TabItem &item : pins.items) {
            ids.append(item.id);
        }
        const QString what = c.pins + " rows " + c.rows + " " + QString::number(c.from) + "→" + QString::number(c.to);
        EXPECT_EQ(ids.join(u','), expected) << what.toStdString();
        // Only an actual move saves.
        EXPECT_EQ(defaults.contains(Pins::kDefaultsKey), expected != c.pins) << what.toStdString();
        if (expected != c.pins) {
            EXPECT_EQ(Pins(defaults).items, pins.items) << what.toStdString();
        }
    }
}

// An element that cannot be read is dropped by itself and its neighbours stay. A value that is not
// a list, not JSON or not text gives an empty list rather than a failure.
TEST(Pins, ReadsTheStoredListElementByElement)
{
    struct Case {
        const char *what;
        QJsonValue stored;
        QList<TabItem> items;
    };
    const Case cases[] = {
        {"a bad middle element",
         QStringLiteral(R"([{"sticky":{"_0":"a"}},{"folder":{"_0":"f"}},{"project":{"_0":"p"}}])"),
         {TabItem::sticky("a"), TabItem::project("p")}},
        {"not a list", QStringLiteral(R"({"sticky":{"_0":"a"}})"), {}},
        {"not JSON", QStringLiteral("[{"), {}},
        {"not text", QJsonValue(3), {}},
    };
    for (const Case &c : cases) {
        test::MemoryDefaults defaults;
        defaults.setValue(Pins::kDefaultsKey, c.stored);
        EXPECT_EQ(Pins(defaults).items, c.items) << c.what;
    }
}

// The stored form is one compact string, not a JSON array, and keeps the order of the pins.
TEST(Pins, SavesTheEnumFormInOrder)
{
    test::MemoryDefaults defaults;
    Pins pins(defaults);
    pins.items = {TabItem::board("b"), TabItem::sticky("s")};
    pins.save();
    EXPECT_EQ(defaults.stringValue(Pins::kDefaultsKey), R"([{"board":{"_0":"b"}},{"sticky":{"_0":"s"}}])");
}
