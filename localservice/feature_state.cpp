/*
 * Turns a FeatureState into one JSON object and back. Each stored member has one key, which
 * toStorage and loadStorage must spell alike, or its data is lost on the next load. loadStorage
 * replaces the stored members whole instead of merging, and takes a missing key or one of the
 * wrong type as empty. The test controls take no part in either direction, so loading leaves them
 * as they were.
 */
#include "feature_state.h"

#include <QJsonArray>

namespace vxs {

namespace {

QJsonObject objects(const QMap<QString, QJsonObject> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

// Entries that are not objects are dropped, and a value that is no object at all gives an empty
// map: {"a": {}, "b": 3} loads as the single entry "a".
QMap<QString, QJsonObject> objectMap(const QJsonValue &value)
{
    QMap<QString, QJsonObject> map;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isObject()) {
            map.insert(it.key(), it.value().toObject());
        }
    }
    return map;
}

} // namespace

QJsonObject FeatureState::toStorage() const
{
    QJsonObject dismissed;
    for (auto it = dismissedSuggestions.cbegin(); it != dismissedSuggestions.cend(); ++it) {
        dismissed.insert(it.key(), QJsonArray::fromStringList(it.value()));
    }
    QJsonObject agentKeys;
    for (auto it = agentKeyDigests.cbegin(); it != agentKeyDigests.cend(); ++it) {
        // Latin-1 maps each byte to one character and back, so loadStorage gets the same digest
        // bytes with toLatin1().
        agentKeys.insert(it.key(), QString::fromLatin1(it.value()));
    }
    QJsonObject pendingApprovals;
    for (auto it = approvals.cbegin(); it != approvals.cend(); ++it) {
        pendingApprovals.insert(it.key(), it.value());
    }
    return QJsonObject{{QStringLiteral("runs"), objects(runs)}, {QStringLiteral("dictations"), objects(dictations)},
        {QStringLiteral("copilotSessions"), objects(copilotSessions)},
        {QStringLiteral("migrations"), objects(migrations)}, {QStringLiteral("dismissedSuggestions"), dismissed},
        {QStringLiteral("agentKeyDigests"), agentKeys}, {QStringLiteral("approvals"), pendingApprovals},
        {QStringLiteral("approvalDecisions"), approvalDecisions}, {QStringLiteral("aiPrefs"), objects(aiPrefs)}};
}

void FeatureState::loadStorage(const QJsonObject &object)
{
    runs = objectMap(object.value(QStringLiteral("runs")));
    dictations = objectMap(object.value(QStringLiteral("dictations")));
    copilotSessions = objectMap(object.value(QStringLiteral("copilotSessions")));
    migrations = objectMap(object.value(QStringLiteral("migrations")));
    // Maps filled entry by entry are cleared first; otherwise users absent from `object` would
    // keep their old entries.
    approvals.clear();
    const QJsonObject pendingApprovals = object.value(QStringLiteral("approvals")).toObject();
    for (auto it = pendingApprovals.constBegin(); it != pendingApprovals.constEnd(); ++it) {
        approvals.insert(it.key(), it.value().toArray());
    }
    approvalDecisions = object.value(QStringLiteral("approvalDecisions")).toArray();
    aiPrefs = objectMap(object.value(QStringLiteral("aiPrefs")));
    dismissedSuggestions.clear();
    const QJsonObject dismissed = object.value(QStringLiteral("dismissedSuggestions")).toObject();
    for (auto it = dismissed.constBegin(); it != dismissed.constEnd(); ++it) {
        QStringList ids;
        // A value that is not an array leaves the user with an empty list.
        for (const auto &id : it.value().toArray()) {
            ids.append(id.toString());
        }
        dismissedSuggestions.insert(it.key(), ids);
    }
    agentKeyDigests.clear();
    const QJsonObject agentKeys = object.value(QStringLiteral("agentKeyDigests")).toObject();
    for (auto it = agentKeys.constBegin(); it != agentKeys.constEnd(); ++it) {
        agentKeyDigests.insert(it.key(), it.value().toString().toLatin1());
    }
}

} // namespace vxs
