/*
 * Checks that an EnumTable maps values to names and back, with exact matching and an empty result
 * for what it does not hold.
 */
#include "platform/enum_table.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// The last value is left out of the table on purpose, to have one without a name.
enum class Shade { light, dark, unnamed };

constexpr EnumTable<Shade, 2> kShades{{
    {Shade::light, QLatin1StringView("light")},
    {Shade::dark, QLatin1StringView("dark")},
}};

TEST(EnumTable, NamesAValueAndReadsItBack)
{
    for (const EnumName<Shade> &entry : kShades) {
        EXPECT_EQ(valueIn(kShades, nameIn(kShades, entry.value)), entry.value) << entry.name.data();
    }
}

TEST(EnumTable, AValueOutsideTheTableHasNoName)
{
    EXPECT_TRUE(nameIn(kShades, Shade::unnamed).isEmpty());
}

TEST(EnumTable, ReadsOnlyTheExactName)
{
    struct Case {
        const char *name;
        QString text;
    };
    // The empty row matters because nameIn gives an empty text for an unlisted value: reading that
    // back must not produce a value.
    const Case cases[] = {
        {"other case", QStringLiteral("Dark")},
        {"padded", QStringLiteral(" dark")},
        {"prefix", QStringLiteral("dar")},
        {"empty", QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(valueIn(kShades, c.text), std::nullopt) << c.name;
    }
}

} // namespace
} // namespace vx
