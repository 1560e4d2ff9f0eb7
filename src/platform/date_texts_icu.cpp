/*
 * Writes dates and durations through ICU, converting Qt's strings and locales on the way in and
 * the text on the way out. ICU calls report through a status and do nothing once it holds a
 * failure, so a run of calls can be checked once at its end. On failure a date falls back to Qt's
 * own formatting, days ago gives an empty string and a duration gives none.
 */
#include "platform/date_texts.h"

#include <unicode/dtptngen.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QList>

namespace vx {

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    // Both libraries hold UTF-16, so the units are copied as they are; the length is passed
    // because the buffer need not end in a null.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<int32_t>(text.size()));
}

icu::Locale icuLocale(const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale result = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    return U_FAILURE(status) ? icu::Locale::getRoot() : result;
}

class IcuDateTexts final : public DateTexts {
public:
    QString dayMonth(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) const override
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale where = icuLocale(locale);
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(where, status));
        if (U_FAILURE(status)) {
            return fallbackDayMonth(instant, zone, locale);
        }
        // dMMM is a skeleton, not a pattern: it names the wanted fields, and the locale decides
        // their order and punctuation.
        const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"dMMM"), status);
        icu::SimpleDateFormat format(pattern, where, status);
        if (U_FAILURE(status)) {
            return fallbackDayMonth(instant, zone, locale);
        }
        // The format takes ownership of the zone; an id ICU does not know becomes GMT.
        format.adoptTimeZone(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(zone.id()))));
        icu::UnicodeString text;
        format.format(static_cast<UDate>(instant.toMSecsSinceEpoch()), text);
        return fromIcu(text);
    }

    QString daysAgo(int days, const QLocale &locale) const override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::RelativeDateTimeFormatter format(icuLocale(locale), nullptr, UDAT_STYLE_LONG,
                                              UDISPCTX_CAPITALIZATION_NONE, status);
        icu::UnicodeString text;
        // Negative offsets lie in the past, so 3 becomes -3; converting to double before negating
        // keeps the sign even for 0.
        format.formatNumeric(-static_cast<double>(days), UDAT_REL_UNIT_DAY, text, status);
        return U_FAILURE(status) ? QString() : fromIcu(text);
    }

    std::optional<QString> duration(qint64 seconds, bool withHours, const QLocale &locale) const override
    {
        if (seconds < 0) {
            return std::nullopt;
        }
        const qint64 minutesInAll = seconds / 60;
        // Seconds are dropped: 3,900 s make 65 minutes, split into 1 hour and 5 minutes when hours
        // are wanted; 7,200 s then leave only the 2 hours.
        const qint64 hours = withHours ? minutesInAll / 60 : 0;
        const qint64 minutes = withHours ? minutesInAll % 60 : minutesInAll;
        UErrorCode status = U_ZERO_ERROR;
        icu::MeasureFormat format(icuLocale(locale), UMEASFMT_WIDTH_SHORT, status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        QStringList parts;
        const auto add = [&](qint64 amount, icu::MeasureUnit *unit) {
            icu::UnicodeString text;
            icu::FieldPosition position;
            // The measure takes ownership of the unit.
            const icu::Measure measure(icu::Formattable(static_cast<int64_t>(amount)), unit, status);
            format.formatMeasures(&measure, 1, text, position, status);
            parts.append(fromIcu(text));
        };
        if (hours > 0) {
            add(hours, icu::MeasureUnit::createHour(status));
        }
        if (minutes > 0 || hours == 0) {
            add(minutes, icu::MeasureUnit::createMinute(status));
        }
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        return parts.join(QLatin1Char(' '));
    }

private:
    static QString fallbackDayMonth(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale)
    {
        // Converted to the zone first, as the date may differ: 23:30 UTC is already the next day
        // two hours east.
        return locale.toString(instant.toTimeZone(zone).date(), QStringLiteral("d MMM"));
    }
};

} // namespace

std::shared_ptr<DateTexts> DateTexts::live()
{
    return std::make_shared<IcuDateTexts>();
}

} // namespace vx
