/*
 * Keeps a capped list of dictated texts in memory and mirrors it as one JSON string in the user
 * defaults. The constructor loads that string through decode, append rewrites it whole through
 * encode, and useUser drops both copies when the recorded owner differs. Neither the constructor
 * nor append looks at the owner, so useUser has to run before entries are added or shown for a
 * newly signed-in user.
 */
#include "dictation/dictation_history.h"

#include "platform/defaults.h"
#include "platform/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

namespace vx {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceDateMs = 978'307'200'000;

double toReferenceSeconds(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - kReferenceDateMs) / 1000.0;
}

// A decimal fraction such as 1.001 has no exact binary form, so the product may land just under
// 1001; rounding keeps the millisecond that a plain cast would cut off.
QDateTime fromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

} // namespace

DictationHistory::DictationHistory(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    if (const auto stored = defaults.stringValue(kDefaultsKey)) {
        m_entries = decode(stored->toUtf8()).value_or(QList<Entry>());
    }
}

void DictationHistory::append(const QString &text, qint64 durationMs, const QDateTime &date)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    m_entries.prepend(Entry{QUuid::createUuid(), trimmed, date, durationMs});
    // The newest entry is at the front, so cutting the tail drops the oldest: a 21st entry pushes
    // out the one at index 20.
    if (m_entries.size() > kLimit) {
        m_entries.resize(kLimit);
    }
    // Stored before the signal, so a slot that reads the defaults finds the new list there.
    m_defaults.setString(kDefaultsKey, QString::fromUtf8(encode(m_entries)));
    emit entriesChanged();
}

void DictationHistory::useUser(const QString &userId)
{
    const std::optional<QString> owner = m_defaults.stringValue(kUserKey);
    // A missing owner equals no user id, not even an empty one, so a first sign-in goes on to
    // record its user.
    if (owner == userId) {
        return;
    }
    // A history from before owners were recorded stays with whoever signs in
    // first: it was most likely theirs.
    if (owner) {
        // Removed even when the list in memory is empty: a stored value that did not decode leaves
        // no entries but still holds the former user's texts.
        m_defaults.remove(kDefaultsKey);
        if (!m_entries.isEmpty()) {
            m_entries.clear();
            emit entriesChanged();
        }
    }
    // Written last: if the run ends before this, the old owner is still recorded and the next call
    // clears again.
    m_defaults.setString(kUserKey, userId);
}

QByteArray DictationHistory::encode(const QList<Entry> &entries)
{
    QJsonArray array;
    for (const Entry &entry : entries) {
        array.append(QJsonObject{
            {QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("text"), entry.text},
            {QStringLiteral("date"), toReferenceSeconds(entry.date)},
            {QStringLiteral("durationMs"), entry.durationMs},
        });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<DictationHistory::Entry>> DictationHistory::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    QList<Entry> entries;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject()) {
            return std::nullopt;
        }
        const QJsonObject object = element.toObject();
        const QJsonValue id = object.value(QLatin1StringView("id"));
        const QJsonValue text = object.value(QLatin1StringView("text"));
        const QJsonValue date = object.value(QLatin1StringView("date"));
        const std::optional<qint64> duration = json::Codec<qint64>::read(object.value(QLatin1StringView("durationMs")));
        const QUuid uuid = QUuid::fromString(id.toString());
        // A value that is not a string reads as an empty one and gives a null id, so both checks
        // refuse it.
        if (!id.isString() || uuid.isNull() || !text.isString() || !date.isDouble() || !duration) {
            return std::nullopt;
        }
        entries.append(Entry{uuid, text.toString(), fromReferenceSeconds(date.toDouble()), *duration});
    }
    return entries;
}

} // namespace vx
