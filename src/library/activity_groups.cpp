/*
 * Splits a list of activity items into runs of the same calendar day, each with a heading for
 * display.
 */
#include "library/activity_groups.h"

#include <QCoreApplication>

namespace vx {

// Compares only neighbouring items, so the input must be sorted by time, or a day would get
// several groups.
QList<ActivityGroup> ActivityGroups::make(const QList<ActivityItem> &items, const QDateTime &now,
                                          const QTimeZone &zone, const QLocale &locale, const DateTexts &texts)
{
    const QDate today = now.toTimeZone(zone).date();
    QList<ActivityGroup> groups;
    QDate lastDay;
    for (const ActivityItem &item : items) {
        // The day is taken in the given zone: 02:30 UTC belongs to the previous day at UTC-3.
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(item.at, zone);
        const QDate day = instant.date();
        if (!groups.isEmpty() && day == lastDay) {
            groups.last().items.append(item);
            continue;
        }
        // Counts calendar days, not 24-hour spans. An item dated tomorrow gives -1 and is labelled
        // as today.
        const qint64 days = day.daysTo(today);
        ActivityGroup group;
        QString label;
        if (days <= 0) {
            label = QCoreApplication::translate("ActivityGroups", "Hoje");
        } else if (days == 1) {
            label = QCoreApplication::translate("ActivityGroups", "Ontem");
        } else {
            label = texts.dayMonth(instant, zone, locale);
        }
        group.label = locale.toUpper(label);
        if (days >= 2) {
            group.relative = texts.daysAgo(static_cast<int>(days), locale);
        }
        group.isToday = days < 1;
        group.items.append(item);
        groups.append(std::move(group));
        lastDay = day;
    }
    return groups;
}

} // namespace vx
