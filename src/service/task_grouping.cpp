#include "service/task_grouping.h"

#include "platform/number_text.h"

#include <QDate>
#include <QList>

#include <limits>


namespace vx::TaskGrouping {


std::optional<QDateTime> day(const QString &date, const QTimeZone &zone)
{
    QList<qint64> numbers;
    for (QStringView piece : QStringView(date).split(u'-', Qt::SkipEmptyParts)) {
        if (auto number = parseInteger(piece, false)) {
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
