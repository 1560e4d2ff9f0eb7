#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace vx {

// The temporary key of the speech-to-text service. The key is a run-time
// credential: it is kept in memory only and never logged.
struct VoiceToken {
    QString apiKey;
    // The expiry in milliseconds since 1970. Unlike every other time of the
    // service it may carry a fraction of a millisecond, because the service
    // may send it as an ISO-8601 text with a fraction of a second.
    double expiresAt = 0;

    // "expiresAt" is a number of seconds since 1970 (of milliseconds when it
    // exceeds 10^12) or an internet date-time text.
    static VoiceToken fromJson(const QJsonObject &object);
    // Writes the expiry as a number of seconds since 1970.
    QJsonObject toJson() const;
    bool operator==(const VoiceToken &) const = default;

    // An internet date-time ("2025-06-01T12:00:00Z", "...12:00:00.250+02:00")
    // in milliseconds since 1970. The zone ("Z" or a numeric offset) is
    // required; the fraction of a second is optional.
    static std::optional<double> date(QStringView iso8601);
};

} // namespace vx
