#pragma once

#include "platform/date_texts.h"

namespace vx::test {

// Date texts that do not depend on the machine's ICU data: "12 de mar.",
// "há 3 dias", "1 h 5 min", written in Portuguese whatever the locale.
class FixedDateTexts final : public DateTexts {
public:
    QString dayMonth(const QDateTime &instant, const QTimeZone &zone, const QLocale &) const override
    {
        static const char *const months[] = {"jan.", "fev.", "mar.", "abr.", "mai.", "jun.",
                                             "jul.", "ago.", "set.", "out.", "nov.", "dez."};
        const QDate date = instant.toTimeZone(zone).date();
        return QStringLiteral("%1 de %2").arg(date.day()).arg(QLatin1String(months[date.month() - 1]));
    }
    QString daysAgo(int days, const QLocale &) const override { return QStringLiteral("há %1 dias").arg(days); }
    std::optional<QString> duration(qint64 seconds, bool withHours, const QLocale &) const override
    {
        const qint64 minutes = seconds / 60;
        if (!withHours || minutes < 60) {
            return QStringLiteral("%1 min").arg(minutes);
        }
        return minutes % 60 == 0 ? QStringLiteral("%1 h").arg(minutes / 60)
                                 : QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
    }
};

} // namespace vx::test
