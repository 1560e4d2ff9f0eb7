#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// Calendar rules for task rows.
namespace vx::TaskGrouping {

// The start of the day that a due date's "year-month-day" text names, in
// `zone`; nothing when the text does not name a day of the calendar (three
// numbers, a real month and a day that exists in it).
std::optional<QDateTime> day(const QString &date, const QTimeZone &zone);

} // namespace vx::TaskGrouping
