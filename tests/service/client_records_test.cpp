/*
 * Checks how approvals, connections, copilot sessions and migration records are read from JSON and
 * written back. The tests mostly start from a valid object, remove or spoil one field, and expect
 * either json::DecodeError or a record without that value. Together they pin which fields are
 * required, which may be missing, and that a missing value is written as no key instead of null.
 */
#include "record_fixtures.h"

#include "service/agent_approval.h"
#include "service/connections.h"
#include "service/copilot_server.h"
#include "service/migration_records.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// A valid project without the optional "id" and "noteId". Tests change copies of it, so a failure
// can be traced to the one field they touched.
constexpr const char *kProject = R"({
  "key": "k1", "name": "Casa", "isNew": true, "preview": "# Casa",
  "notes": [{"noteId": "n1", "title": "Compras", "color": "yellow", "reason": "casa", "confidence": 0.55}]
})";

// Wraps a project in a ready status. "loose" is there even though it is empty, so that the project
// is the only part that varies.
QJsonObject withProject(QJsonObject project)
{
    return QJsonObject{{"status", "ready"},
                       {"proposal", QJsonObject{{"projects", QJsonArray{project}}, {"loose", QJsonArray()}}}};
}

} // namespace

TEST(ClientRecords, ApprovalsReadEveryFieldAndRefuseAnUnknownKind)
{
    // createdAt is 2^53 + 1, so the checks below also show that the time is handled as an integer
    // and not rounded through a double.
    const QJsonObject approval = fixtures::object(
        R"({"id": "a1", "kind": "spec", "noteId": "n1", "blockId": "b1", "text": "Posso?", "createdAt": 9007199254740993})");
    const AgentApproval read = AgentApproval::fromJson(approval);
    EXPECT_EQ(read.kind, AgentApproval::Kind::spec);
    EXPECT_EQ(read.createdAt, Q_INT64_C(9007199254740993));
    EXPECT_EQ(read.toJson(), approval);

    QJsonObject noBlock = approval;
    noBlock.remove("blockId");
    // Comparing whole objects would fail if the missing block came back as a null key.
    EXPECT_EQ(AgentApproval::fromJson(noBlock).toJson(), noBlock);

    // An unknown approval kind is an error, and so are a number and null. One bad approval fails
    // the list although the other is valid.
    for (const QJsonValue &kind : {QJsonValue("other"), QJsonValue(1), QJsonValue()}) {
        QJsonObject bad = approval;
        bad.insert("kind", kind);
        EXPECT_THROW(ApprovalsResponse::fromJson(QJsonObject{{"approvals", QJsonArray{approval, bad}}}),
                     json::DecodeError);
    }
}

TEST(ClientRecords, ConnectionsWithAndWithoutAnExecutor)
{
    // No "agent" key and an explicit null both read as having no agent.
    EXPECT_EQ(Connections::fromJson({}), Connections{});
    EXPECT_EQ(Connections::fromJson(fixtures::object(R"({"agent": null})")), Connections{});
    const QJsonObject online = fixtures::object(R"({"agent": {"online": true, "lastSeenAt": 1700000000000}})");
    const Connections read = Connections::fromJson(online);
    ASSERT_TRUE(read.agent);
    EXPECT_TRUE(read.agent->online);
    EXPECT_EQ(read.toJson(), online);
    // The agent may be missing as a whole, but once it is there it needs "online".
    EXPECT_THROW(Connections::fromJson(fixtures::object(R"({"agent": {"lastSeenAt": 1}})")), json::DecodeError);
}

TEST(ClientRecords, CopilotSessionNeedsItsIdsAndMayLackAProject)
{
    const CopilotSession read = CopilotSession::fromJson(fixtures::object(R"({"sessionId": "s1", "noteId": "n1"})"));
    EXPECT_EQ(read, (CopilotSession{"s1", "n1", std::nullopt}));
    // Qt returns object keys sorted, hence "noteId" first. The missing project adds no key.
    EXPECT_EQ(read.toJson().keys(), (QStringList{"noteId", "sessionId"}));
    EXPECT_THROW(CopilotSession::fromJson(fixtures::object(R"({"sessionId": "s1"})")), json::DecodeError);
}

TEST(ClientRecords, MigrationStatusReadsAnyStatusTextAndNeedsEveryProposalField)
{
    struct Case {
        const char *status;
        MigrationStatus::State state;
    };
    // A status text outside the known set, such as "paused" or the empty text, reads as failed
    // instead of throwing. Only a status that is not text, or is missing, is a decoding error.
    const Case states[] = {
        {"none", MigrationStatus::State::none},         {"classifying", MigrationStatus::State::classifying},
        {"writing", MigrationStatus::State::writing},   {"ready", MigrationStatus::State::ready},
        {"applied", MigrationStatus::State::applied},   {"failed", MigrationStatus::State::failed},
        {"paused", MigrationStatus::State::failed},     {"", MigrationStatus::State::failed},
    };
    for (const Case &c : states) {
        const MigrationStatus read = MigrationStatus::fromJson(QJsonObject{{"status", c.status}});
        EXPECT_EQ(read.status, c.state) << c.status;
        EXPECT_EQ(read.migrationId, std::nullopt);
        EXPECT_EQ(read.proposal, std::nullopt);
    }
    EXPECT_THROW(MigrationStatus::fromJson(fixtures::object(R"({"status": 3})")), json::DecodeError);
    EXPECT_THROW(MigrationStatus::fromJson({}), json::DecodeError);

    const QJsonObject project = fixtures::object(kProject);
    const MigrationStatus ready = MigrationStatus::fromJson(withProject(project));
    ASSERT_TRUE(ready.proposal);
    EXPECT_EQ(ready.proposal->projects.at(0).id, std::nullopt);
    EXPECT_EQ(ready.proposal->projects.at(0).notes.at(0).confidence, 0.55);
    EXPECT_EQ(MigrationStatus::fromJson(ready.toJson()), ready);

    // Explicit nulls for the optional ids must give the same record as leaving the keys out.
    QJsonObject nulls = project;
    nulls.insert("id", QJsonValue::Null);
    nulls.insert("noteId", QJsonValue::Null);
    EXPECT_EQ(MigrationStatus::fromJson(withProject(nulls)), ready);

    QJsonObject noPreview = project;
    noPreview.remove("preview");
    EXPECT_THROW(MigrationStatus::fromJson(withProject(noPreview)), json::DecodeError);
    // Neither null nor the text "0.9" is converted to a number.
    for (const QJsonValue &confidence : {QJsonValue(), QJsonValue("0.9")}) {
        // Qt's JSON objects and arrays are values, so this is a copy; the changed note takes
        // effect only once it is put back through a new array.
        QJsonObject note = project.value("notes").toArray().at(0).toObject();
        note.insert("confidence", confidence);
        QJsonObject badNote = project;
        badNote.insert("notes", QJsonArray{note});
        EXPECT_THROW(MigrationStatus::fromJson(withProject(badNote)), json::DecodeError);
    }
    // Both lists may be empty, but they are still given.
    EXPECT_NO_THROW(MigrationStatus::fromJson(
        fixtures::object(R"({"status": "ready", "proposal": {"projects": [], "loose": []}})")));
}

TEST(ClientRecords, MigrationApplyWritesNoNullTargets)
{
    MigrationApply apply;
    // The first note has no target at all and is written with its "noteId" alone; the second adds
    // just "projectId".
    apply.assignments = {{"n1", std::nullopt, std::nullopt}, {"n2", QString("p1"), std::nullopt}};
    apply.newProjects = {{"k1", "Casa"}};
    // The exact bytes can be compared because Qt writes keys in sorted order, "assignments" before
    // "newProjects" and "key" before "name".
    EXPECT_EQ(json::compact(apply.toJson()),
              QByteArray(R"({"assignments":[{"noteId":"n1"},{"noteId":"n2","projectId":"p1"}],)"
                         R"("newProjects":[{"key":"k1","name":"Casa"}]})"));
}
