#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vxs {

// What the feature endpoints remember: scribe runs, dictations, copilot
// sessions, each user's migration, the suggestions each user dismissed and
// the digest of each user's executor key. Runs, dictations and sessions are
// kept as JSON objects in the stand-in's own form: the record the client
// reads plus the keys only the stand-in uses (the owner, what an undo
// reverts).
// The key under which a stored object names its owner.
inline const QString kOwnerKey = QStringLiteral("_owner");

struct FeatureState {
    QMap<QString, QJsonObject> runs;
    QMap<QString, QJsonObject> dictations;
    QMap<QString, QJsonObject> copilotSessions;
    // By user id.
    QMap<QString, QJsonObject> migrations;
    // The scripts of the next migration runs, by user id (empty: anyone's);
    // test controls, not stored.
    QMap<QString, QJsonObject> migrationScripts;
    // Test control, not stored: how the scribe runs that follow end
    // ({"pendingReads", "outcome", "error"?}); none: done at once.
    std::optional<QJsonObject> scribeScript;
    QMap<QString, QStringList> dismissedSuggestions;
    QMap<QString, QByteArray> agentKeyDigests;
    // The assistant's pending requests by user id, oldest first, and every
    // decision taken on one: {"id", "decision"}, in order.
    QMap<QString, QJsonArray> approvals;
    QJsonArray approvalDecisions;
    // Test controls, not stored: the scripts of the next copilot turns, in
    // order, and every turn received ({sessionId, accept, body}).
    QList<QJsonObject> copilotTurnScripts;
    QJsonArray copilotTurns;

    // Each user's AI preferences as the client writes them (all ten keys),
    // by user id.
    QMap<QString, QJsonObject> aiPrefs;
    // Test control, not stored: each user's executor as set by the test
    // control, by user id; `setAt` is when it was set (the service's clock).
    struct AgentControl {
        QJsonObject status;
        qint64 setAt = 0;
        qint64 onlineAfterMs = 0;
    };
    QMap<QString, AgentControl> agents;

    QJsonObject toStorage() const;
    void loadStorage(const QJsonObject &object);
};

} // namespace vxs
