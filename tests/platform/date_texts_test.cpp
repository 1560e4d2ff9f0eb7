/*
 * Checks the live date and duration texts in Portuguese and English, with the time zone and the
 * locale passed in explicitly.
 */
#include "platform/date_texts.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

const QLocale kPortuguese(QLocale::Portuguese, QLocale::Brazil);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(DateTexts, TheLiveTextsAreTheDesktopCalendarsWords)
{
    const auto texts = DateTexts::live();
    const QTimeZone saoPaulo("America/Sao_Paulo");
    // 01:30 UTC on the 13th is still the 12th in São Paulo.
    const QDateTime instant(QDate(2026, 3, 13), QTime(1, 30), QTimeZone::utc());
    EXPECT_EQ(texts->dayMonth(instant, saoPaulo, kPortuguese), "12 de mar.");
    EXPECT_EQ(texts->dayMonth(instant, QTimeZone::utc(), kEnglish), "Mar 13");
    EXPECT_EQ(texts->daysAgo(3, kPortuguese), "há 3 dias");
    EXPECT_EQ(texts->daysAgo(3, kEnglish), "3 days ago");

    // Seconds are cut off, not rounded: 3599 s is 59 min 59 s and reads 59 min, and 20 s reads 0
    // min. With hours, 3900 s is 3600 + 300 and reads 1 h 5 min, while 7200 s leaves no minutes,
    // so that part is dropped.
    const struct {
        qint64 seconds;
        bool withHours;
        const char *portuguese;
        const char *english;
    } durations[] = {
        {3599, false, "59 min", "59 min"},
        {3900, true, "1 h 5 min", "1 hr 5 min"},
        {7200, true, "2 h", "2 hr"},
        {20, false, "0 min", "0 min"},
    };
    for (const auto &d : durations) {
        EXPECT_EQ(texts->duration(d.seconds, d.withHours, kPortuguese), QString::fromUtf8(d.portuguese));
        EXPECT_EQ(texts->duration(d.seconds, d.withHours, kEnglish), QString::fromUtf8(d.english));
    }
}

} // namespace
