/*
 * Maps a user id to a stable store UUID and keeps the list of known stores in the defaults, as
 * text entries that can be parsed back.
 */
#include "copilot/meet_web_session.h"

#include "platform/defaults.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace vx::MeetWebSession {

QUuid identifier(const QString &userId)
{
    QByteArray bytes =
        QCryptographicHash::hash((QStringLiteral("tolvar.meet.") + userId).toUtf8(), QCryptographicHash::Sha256)
            .left(16);
    // The high half of byte 6 becomes the version, so 0xAB turns into 0x5B; the top two bits of
    // byte 8 become the variant, so 0xFF turns into 0xBF.
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

QString text(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parse(const QString &entry)
{
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // QUuid::fromString also takes text in braces, so the pattern has to be checked first.
    if (!canonical.match(entry).hasMatch()) {
        return std::nullopt;
    }
    return QUuid::fromString(entry);
}

void remember(const QUuid &id, Defaults &defaults)
{
    QStringList entries = defaults.stringListValue(kSessionsKey).value_or(QStringList());
    const QString entry = text(id);
    if (entries.contains(entry)) {
        return;
    }
    entries.append(entry);
    defaults.setStringList(kSessionsKey, entries);
}

void forget(const QUuid &id, Defaults &defaults)
{
    QStringList entries = defaults.stringListValue(kSessionsKey).value_or(QStringList());
    // Entries are compared as parsed UUIDs, so a lower-case spelling is removed too, while
    // unreadable entries stay.
    entries.removeIf([&id](const QString &entry) { return parse(entry) == id; });
    defaults.setStringList(kSessionsKey, entries);
}

} // namespace vx::MeetWebSession
