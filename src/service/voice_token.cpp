/*
 * Reads and writes a key with its expiry, held in milliseconds since 1970. fromJson() converts a
 * numeric expiry itself and passes text to date(), which takes out the fraction of a second, lets
 * internetDateTime() check and convert the rest, and adds the fraction again. Text that cannot be
 * read gives no value, which fromJson() turns into a DecodeError.
 */
#include "service/voice_token.h"

#include "platform/json.h"

namespace vx {

namespace {

// A numeric expiry above this counts milliseconds; at or below it, seconds.
constexpr double kMillisecondsThreshold = 1e12;
constexpr double kMillisPerSecond = 1000.0;

// Exactly `count` ASCII digits at `at`, as a number.
std::optional<int> digits(QStringView text, qsizetype at, qsizetype count)
{
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must be 1 to 12; internetDateTime() tests that range
    // earlier in the same condition.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Integer division rounds towards zero, so negative years are shifted first: January of year 0
    // counts as year -1, and (-1 - 399) / 400 gives era -1.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    // The quotient is the number of days before the month, counted from March: April gives (153 *
    // 1 + 2) / 5 = 31, the length of March.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. For 1970-01-01 the era is 4 and the day of the era
    // 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+HH:MM"/"-HH:MM", nothing else;
// seconds since 1970.
std::optional<qint64> internetDateTime(QStringView text)
{
    constexpr qsizetype kDateTimeLength = 19;
    // The length is tested first, which makes the fixed positions below readable and leaves at
    // least one character for the zone.
    if (text.size() < kDateTimeLength + 1 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T'
        || text[13] != u':' || text[16] != u':') {
        return std::nullopt;
    }
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1
        || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }

    qint64 offsetSeconds = 0;
    const QStringView zone = text.mid(kDateTimeLength);
    if (zone != u"Z") {
        if (zone.size() != 6 || (zone[0] != u'+' && zone[0] != u'-') || zone[3] != u':') {
            return std::nullopt;
        }
        const auto offsetHours = digits(zone, 1, 2);
        const auto offsetMinutes = digits(zone, 4, 2);
        if (!offsetHours || !offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (zone[0] == u'-' ? -1 : 1);
    }
    const qint64 days = daysFromCivil(*year, *month, *day);
    // A zone ahead of UTC is subtracted: 12:00:00+02:00 is 10:00:00 UTC.
    return days * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
}

} // namespace

std::optional<double> VoiceToken::date(QStringView iso8601)
{
    // The fraction of a second is taken out and added back, so that the rest
    // is the plain internet date-time form.
    double fraction = 0;
    QString withoutFraction;
    QStringView text = iso8601;
    const qsizetype point = iso8601.indexOf(u'.');
    if (point >= 0) {
        qsizetype end = point + 1;
        while (end < iso8601.size() && iso8601[end] >= u'0' && iso8601[end] <= u'9') {
            ++end;
        }
        // A point must be followed by at least one digit, so "12:00:00.Z" is refused.
        if (end == point + 1) {
            return std::nullopt;
        }
        bool ok = false;
        fraction = (QStringLiteral("0.") + iso8601.mid(point + 1, end - point - 1).toString()).toDouble(&ok);
        if (!ok) {
            return std::nullopt;
        }
        // "12:00:00.250+02:00" leaves "12:00:00+02:00" here and a fraction of 0.25, which adds 250
        // ms at the end.
        withoutFraction = iso8601.left(point).toString() + iso8601.mid(end).toString();
        text = withoutFraction;
    }
    const auto seconds = internetDateTime(text);
    if (!seconds) {
        return std::nullopt;
    }
    return static_cast<double>(*seconds) * kMillisPerSecond + fraction * kMillisPerSecond;
}

VoiceToken VoiceToken::fromJson(const QJsonObject &object)
{
    VoiceToken token;
    token.apiKey = json::required<QString>(object, "apiKey");
    const QJsonValue expiry = object.value(QLatin1String("expiresAt"));
    if (expiry.isDouble()) {
        const double count = expiry.toDouble();
        // 1748779200 is taken as seconds and stored as 1748779200000; the latter, above the
        // threshold, would be stored unchanged.
        token.expiresAt = count > kMillisecondsThreshold ? count : count * kMillisPerSecond;
        return token;
    }
    const QString text = json::required<QString>(object, "expiresAt");
    const auto instant = date(text);
    if (!instant) {
        throw json::DecodeError(QStringLiteral("key \"expiresAt\": Not a date: %1").arg(text));
    }
    token.expiresAt = *instant;
    return token;
}

QJsonObject VoiceToken::toJson() const
{
    QJsonObject object;
    json::put(object, "apiKey", apiKey);
    json::put(object, "expiresAt", expiresAt / kMillisPerSecond);
    return object;
}

} // namespace vx
