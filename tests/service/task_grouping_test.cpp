/*
 * Checks how TaskGrouping::day turns a date text into the start of that day in a given zone,
 * including texts that name no real day and a day without a midnight.
 */
#include "service/task_grouping.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(TaskGroupingDay, ReadsOnlyRealCalendarDays)
{
    const QTimeZone zone("America/Sao_Paulo");
    // Fails early when the system has no data for this zone, since the later checks depend on it.
    ASSERT_TRUE(zone.isValid());
    // Pieces between dashes that are empty or not a number are dropped, and three numbers must
    // remain. "2025-x-03-09" therefore reads as 9 March, while "2025- 03-09" is left with two and
    // gives nothing.
    const struct {
        const char *text;
        std::optional<QDate> day;
    } cases[] = {
        {"2025-03-09", QDate(2025, 3, 9)},
        {"2025-3-9", QDate(2025, 3, 9)},
        {"2025-003-09", QDate(2025, 3, 9)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2000-02-29", QDate(2000, 2, 29)},
        {"2025-02-29", std::nullopt},
        {"1900-02-29", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"2025-04-31", std::nullopt},
        {"2025-12-31", QDate(2025, 12, 31)},
        {"2025-13-01", std::nullopt},
        {"2025-00-10", std::nullopt},
        {"2025-01-00", std::nullopt},
        {"2025-03", std::nullopt},
        {"2025-03-09T10:00", std::nullopt},
        {"2025-03-09-01", std::nullopt},
        {"", std::nullopt},
        {"--2025--03--09--", QDate(2025, 3, 9)},
        {"2025-x-03-09", QDate(2025, 3, 9)},
        {"2025- 03-09", std::nullopt},
        {"99999999999999999999-01-01", std::nullopt},
    };
    for (const auto &test : cases) {
        const std::optional<QDateTime> start = TaskGrouping::day(QString::fromLatin1(test.text), zone);
        // Stops the test on a mismatch, so test.day holds a value wherever it is dereferenced
        // below.
        ASSERT_EQ(start.has_value(), test.day.has_value()) << test.text;
        if (start) {
            EXPECT_EQ(start->date(), *test.day) << test.text;
            EXPECT_EQ(start->time(), QTime(0, 0)) << test.text;
            EXPECT_EQ(start->timeZone(), zone) << test.text;
        }
    }
}

TEST(TaskGroupingDay, DayStartsWhereTheZoneSkipsMidnight)
{
    // São Paulo moved its clocks from 00:00 to 01:00 on 2018-11-04.
    const QTimeZone zone("America/Sao_Paulo");
    const std::optional<QDateTime> start = TaskGrouping::day("2018-11-04", zone);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->date(), QDate(2018, 11, 4));
    // 00:00 doesn't exist on this day, so its first moment is 01:00 rather than a time on the day
    // before.
    EXPECT_EQ(start->time(), QTime(1, 0));
}
