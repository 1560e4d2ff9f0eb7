#include "service/task_grouping.h"

#include <QDate>
#include <QList>

#include <limits>

namespace vx::TaskGrouping {

namespace {

// A decimal integer: an optional "+" and ASCII digits, nothing else.
std::optional<qint64> decimal(QStringView piece)
{
    if (piece.startsWith(u'+')) {
        piece = piece.mid(1);
    }
    if (piece.isEmpty()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (QChar c : piece) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

std::optional<QDateTime> day(const QString &date, const QTimeZone &zone)
{
    QList<qint64> numbers;
    for (QStringView piece : QStringView(date).split(u'-', Qt::SkipEmptyParts)) {
        if (auto number = decimal(piece)) {
            numbers.append(*number);
        }
    }
    if (numbers.size() != 3) {
        return std::nullopt;
    }
    const qint64 year = numbers[0];
    const qint64 month = numbers[1];
    const qint64 dayOfMonth = numbers[2];
    // QDate refuses a day, month or year that would roll over, so a 30th of
    // February or a 13th month names no day instead of a later one.
    if (year > std::numeric_limits<int>::max() || month > 12 || dayOfMonth > 31) {
        return std::nullopt;
    }
    const QDate calendarDay(static_cast<int>(year), static_cast<int>(month), static_cast<int>(dayOfMonth));
    if (!calendarDay.isValid()) {
        return std::nullopt;
    }
    const QDateTime start = calendarDay.startOfDay(zone);
    if (!start.isValid()) {
        return std::nullopt;
    }
    return start;
}

} // namespace vx::TaskGrouping
