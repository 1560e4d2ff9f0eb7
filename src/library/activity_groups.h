#pragma once

#include "platform/date_texts.h"
#include "service/activity_records.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace vx {

// One day's section of the activity list.
struct ActivityGroup {
    // "HOJE", "ONTEM" or the day and month ("12 DE MAR."), upper-cased.
    QString label;
    // How long ago, from two days back on ("há 3 dias").
    std::optional<QString> relative;
    bool isToday = false;
    QList<ActivityItem> items;

    // The first item's id, or the label of a section without items.
    QString id() const { return items.isEmpty() ? label : items.first().id; }
    bool operator==(const ActivityGroup &) const = default;
};

namespace ActivityGroups {

// Cuts `items` (in feed order) into sections of consecutive items of the same
// day in `zone`; a day that comes back after another starts a new section.
// Labels are in `locale`'s words, upper-cased in that locale.
QList<ActivityGroup> make(const QList<ActivityItem> &items, const QDateTime &now, const QTimeZone &zone,
                          const QLocale &locale, const DateTexts &texts);

} // namespace ActivityGroups

} // namespace vx
