#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace vx {

// Date and duration texts in the words of a locale, as the desktop's own
// calendars write them. The live one asks ICU; tests give a fixed one.
class DateTexts {
public:
    virtual ~DateTexts() = default;

    // The day and the abbreviated month of `instant` in `zone` ("12 de mar.",
    // "Mar 12").
    virtual QString dayMonth(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) const = 0;
    // How long ago, in whole days, written out ("há 3 dias", "3 days ago").
    virtual QString daysAgo(int days, const QLocale &locale) const = 0;
    // A duration in abbreviated units: minutes alone ("5 min"), or hours and
    // minutes ("1 h 5 min"), units that come to zero left out unless all do;
    // none when it cannot be written.
    virtual std::optional<QString> duration(qint64 seconds, bool withHours, const QLocale &locale) const = 0;

    static std::shared_ptr<DateTexts> live();
};

} // namespace vx
