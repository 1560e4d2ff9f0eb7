/*
 * Checks the JSON forms of the project records: which keys are required, which may be absent, and
 * how absence is written back. Most records are strict and throw json::DecodeError on a missing or
 * mistyped required key. ProjectAggregates mixes both manners: many bad values take a fallback,
 * but a bad row or row list fails the whole answer, so its two sides have a test each.
 */
#include "record_fixtures.h"

#include "service/project_records.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

const QJsonValue kNull = QJsonValue(QJsonValue::Null);

} // namespace

TEST(ProjectRecords, RoundTripsKeepAbsentKeysAbsent)
{
    const QJsonObject project = fixtures::object(R"({"id": "f1", "name": "Casa", "members": ["u1", "u2"]})");
    const Project read = Project::fromJson(project);
    EXPECT_EQ(read.noteId, std::nullopt);
    // Comparing with the source object shows that the missing noteId is left out on writing and
    // not written as null.
    EXPECT_EQ(read.toJson(), project);
    EXPECT_THROW(Project::fromJson(fixtures::object(R"({"id": "f1", "name": "Casa"})")), json::DecodeError);
    EXPECT_THROW(Project::fromJson(fixtures::object(R"({"id": "f1", "name": "Casa", "members": [1]})")),
                 json::DecodeError);

    const QJsonObject stickies = fixtures::object(R"({
      "cards": [{"noteId": "n1", "title": "Compras", "preview": "[ ] leite", "color": "yellow", "updatedAt": 9007199254740993}],
      "suggestions": [{"noteId": "n2", "title": "Plano", "color": "blue", "reason": "mesmo assunto"}]
    })");
    const ProjectStickies readStickies = ProjectStickies::fromJson(stickies);
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Passing through a
    // double would turn it into 9007199254740992, so this fails unless integers are kept exact.
    EXPECT_EQ(readStickies.cards.at(0).updatedAt, Q_INT64_C(9007199254740993));
    EXPECT_EQ(readStickies.suggestions.at(0).projectId, std::nullopt);
    EXPECT_EQ(readStickies.toJson(), stickies);
    EXPECT_THROW(ProjectStickies::fromJson(fixtures::object(R"({"cards": []})")), json::DecodeError);
    // The card has no preview, and that one gap fails the whole record.
    EXPECT_THROW(ProjectStickies::fromJson(fixtures::object(
                     R"({"cards": [{"noteId": "n1", "title": "t", "color": "c", "updatedAt": 1}], "suggestions": []})")),
                 json::DecodeError);

    const ProjectMove move = ProjectMove::fromJson(fixtures::object(R"({"projectId": null, "sharedWith": ["eva"]})"));
    EXPECT_EQ(move.projectId, std::nullopt);
    EXPECT_EQ(move.sharedWith, QStringList{"eva"});
    // A null projectId reads as absent and its key is then dropped, so the written form differs
    // from what was read but means the same.
    EXPECT_EQ(json::compact(move.toJson()), QByteArray(R"({"sharedWith":["eva"]})"));
    EXPECT_THROW(ProjectMove::fromJson(fixtures::object(R"({"projectId": "f1"})")), json::DecodeError);

    const FiledMove filed = FiledMove::fromJson(fixtures::object(R"({"sharedWith": [], "projectId": "f1"})"));
    EXPECT_EQ(filed.runId, std::nullopt);
    EXPECT_EQ(FiledMove::fromJson(filed.toJson()), filed);
    // Here projectId is required and runId optional, whereas ProjectMove accepts a null projectId.
    EXPECT_THROW(FiledMove::fromJson(fixtures::object(R"({"sharedWith": [], "runId": "r1"})")), json::DecodeError);
}

TEST(ProjectRecords, MoveBodyAlwaysWritesItsKey)
{
    // Unlike ProjectMove, the body writes an explicit null for an empty projectId. Dropping the
    // key, as the other records do for absent values, would break this.
    EXPECT_EQ(json::compact(ProjectBody{}.toJson()), QByteArray(R"({"projectId":null})"));
    EXPECT_EQ(json::compact(ProjectBody{QStringLiteral("f1")}.toJson()), QByteArray(R"({"projectId":"f1"})"));
    EXPECT_EQ(ProjectBody::fromJson(ProjectBody{}.toJson()).projectId, std::nullopt);
}

TEST(ProjectRecords, RefreshAnswersDifferOnlyInTheRunId)
{
    const QJsonObject empty;
    // The same empty object is accepted by one type and refused by the other, so the two cannot be
    // swapped for each other.
    EXPECT_EQ(RefreshAnswer::fromJson(empty).runId, std::nullopt);
    EXPECT_THROW(RefreshRunAnswer::fromJson(empty), json::DecodeError);
    EXPECT_EQ(RefreshRunAnswer::fromJson(QJsonObject{{"runId", "r1"}}).runId, "r1");
    EXPECT_EQ(ProjectCreateBody{"Casa"}.toJson(), (QJsonObject{{"name", "Casa"}}));
}

TEST(ProjectAggregatesRecord, BadValuesTakeTheirFallback)
{
    const ProjectAggregates full = ProjectAggregates::fromJson(fixtures::object(fixtures::kProjectAggregates));
    // The size is asserted first because the next line indexes the second row.
    ASSERT_EQ(full.aggregates.size(), 2);
    EXPECT_EQ(full.aggregates[1].parentId, "a1");
    ASSERT_TRUE(full.project);
    EXPECT_EQ(full.project->outline.at(0).label, "Início");
    EXPECT_EQ(ProjectAggregates::fromJson(full.toJson()), full);

    // A project of 3 reads as no project, while a project object with unusable fields still gives
    // a present but empty outline. Positions "2" and 2.5 are not integers and become absent. A
    // depth of "deep" becomes 0 and keeps its entry, but an entry without a label empties the
    // list: the outline holding "a" followed by {"depth": 2} comes out with nothing.
    const struct {
        const char *wire;
        ProjectAggregates expected;
    } cases[] = {
        {R"({})", {}},
        {R"({"aggregates": null, "project": 3})", {}},
        {R"({"project": {"noteId": 5, "outline": "x"}})", {{}, ProjectOutline{}}},
        {R"({"project": {"noteId": "m1", "outline": [{"label": "a"}, {"depth": 2}]}})",
         {{}, ProjectOutline{QStringLiteral("m1"), {}}}},
        {R"({"aggregates": [{"noteId": "a1", "position": "2", "outline": [{"depth": 1}]}]})",
         {{ProjectAggregateRow{"a1", std::nullopt, std::nullopt, "", {}, std::nullopt}}, std::nullopt}},
        {R"({"aggregates": [{"noteId": "a1", "position": 2.5, "title": 7, "description": false,
                              "outline": [{"label": "H", "depth": "deep"}, {"label": "I", "depth": 3}]}]})",
         {{ProjectAggregateRow{"a1", std::nullopt, std::nullopt, "", {{"H", 0}, {"I", 3}}, std::nullopt}},
          std::nullopt}},
        {R"({"aggregates": [{"noteId": "a1", "parentId": null, "outline": [3]}]})",
         {{ProjectAggregateRow{"a1", std::nullopt, std::nullopt, "", {}, std::nullopt}}, std::nullopt}},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(ProjectAggregates::fromJson(fixtures::object(test.wire)), test.expected) << test.wire;
    }
}

TEST(ProjectAggregatesRecord, OneBadRowFailsTheAnswer)
{
    // Null is tolerated for aggregates and parentId, but another wrong type is not: parentId 4
    // fails where null reads as absent. A valid first row "a1" does not save the answer when the
    // row after it is bad.
    const char *broken[] = {
        R"({"aggregates": "none"})",
        R"({"aggregates": {}})",
        R"({"aggregates": [{"title": "sem id"}]})",
        R"({"aggregates": [{"noteId": 7}]})",
        R"({"aggregates": [{"noteId": "a1"}, {"noteId": "a2", "parentId": 4}]})",
        R"({"aggregates": [{"noteId": "a1"}, 3]})",
    };
    for (const char *wire : broken) {
        EXPECT_THROW(ProjectAggregates::fromJson(fixtures::object(wire)), json::DecodeError) << wire;
    }
    EXPECT_EQ(ProjectAggregateRow::Outline::fromJson(QJsonObject{{"label", "H"}, {"depth", kNull}}).depth, 0);
}
