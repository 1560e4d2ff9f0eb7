/*
 * Pins how the service records read and write JSON: token expiry, scribe runs and requests, and
 * the small bodies and answers around dictation, copilot, filing and tickets. Input goes through a
 * record's fromJson and is compared by value, while output from toJson is compared as exact
 * compact bytes or decoded again for a round trip. Malformed input has to surface as
 * json::DecodeError, not as a quiet default. No test changes shared state, so their order does not
 * matter.
 */
#include "record_fixtures.h"

#include "service/feature_records.h"
#include "service/voice_token.h"
#include "service/ws_ticket.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// Epoch milliseconds as a double, the unit and type of expiresAt. Qt::UTC keeps the value
// independent of the time zone of the machine running the tests.
const double kNoon = static_cast<double>(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());

// Decodes a complete token around the value, so a rejected expiry throws out of here. The apiKey
// has to be present because a token without one is refused, which would hide the result for the
// expiry.
double expiry(const QJsonValue &value)
{
    return VoiceToken::fromJson(QJsonObject{{"apiKey", "k"}, {"expiresAt", value}}).expiresAt;
}

} // namespace

TEST(VoiceTokenRecord, NumericExpiryIsSecondsOrMilliseconds)
{
    // Numbers up to 10^12 are taken as seconds and scaled by 1000, so 1.7e9 becomes 1.7e12. Larger
    // ones are already milliseconds and pass through unchanged.
    EXPECT_EQ(expiry(1.7e9), 1.7e12);
    // QJsonValue can hold integers and doubles differently, so each magnitude is tried in both
    // forms.
    EXPECT_EQ(expiry(Q_INT64_C(1700000000)), 1.7e12);
    // The same instant in milliseconds.
    EXPECT_EQ(expiry(1.7e12), 1.7e12);
    EXPECT_EQ(expiry(Q_INT64_C(1700000000000)), 1.7e12);
    // Exactly 10^12 still counts seconds.
    EXPECT_EQ(expiry(1e12), 1e15);
    // The half second survives as 500 ms, so the value must not be cut to whole seconds before
    // scaling.
    EXPECT_EQ(expiry(1700000000.5), 1700000000500.0);
    EXPECT_EQ(expiry(0), 0.0);
}

TEST(VoiceTokenRecord, TextExpiryIsAnInternetDateTimeWithAZone)
{
    // Offsets are subtracted to reach UTC: 14:30 at +02:30 and 09:00 at -03:00 are both noon. A
    // fraction is a decimal part, so ".5" means 500 ms, not 5. Instants before 1970 are valid and
    // come out negative.
    const struct {
        const char *text;
        double expected;
    } readable[] = {
        {"2025-06-01T12:00:00Z", kNoon},
        {"2025-06-01T12:00:00.250Z", kNoon + 250},
        {"2025-06-01T12:00:00.5Z", kNoon + 500},
        {"2025-06-01T14:30:00+02:30", kNoon},
        {"2025-06-01T09:00:00.000-03:00", kNoon},
        {"1970-01-01T00:00:00Z", 0},
        {"1969-12-31T23:59:59Z", -1000},
        {"2024-02-29T00:00:00Z", 1709164800000.0},
    };
    for (const auto &test : readable) {
        EXPECT_EQ(expiry(QString::fromLatin1(test.text)), test.expected) << test.text;
    }
    // Nine digits of fraction are kept to the precision of a double.
    EXPECT_NEAR(expiry("2025-06-01T12:00:00.123456789Z") - kNoon, 123.456789, 1e-3);

    // Each dated entry breaks one rule: a dot without digits, no zone, no time, a space for the T,
    // no seconds, a day, month or hour out of range, an offset without its colon, or trailing
    // text.
    const char *unreadable[] = {
        "2025-06-01T12:00:00.Z",
        "2025-06-01T12:00:00",
        "2025-06-01T12:00:00.250",
        "2025-06-01",
        "2025-06-01 12:00:00Z",
        "2025-06-01T12:00Z",
        "2025-02-29T12:00:00Z",
        "2025-13-01T12:00:00Z",
        "2025-06-01T24:00:00Z",
        "2025-06-01T12:00:00+0200",
        "2025-06-01T12:00:00+02:00junk",
        "2025-06-01T12:00:00ZZ",
        "",
        "soon",
    };
    for (const char *text : unreadable) {
        // A plain EXPECT_THROW could not look at the message, which must quote the rejected text.
        // ADD_FAILURE reports a value that was wrongly read and lets the loop go on.
        try {
            expiry(QString::fromLatin1(text));
            ADD_FAILURE() << "read " << text;
        } catch (const json::DecodeError &error) {
            EXPECT_TRUE(error.describe().contains(QStringLiteral("Not a date: ") + QString::fromLatin1(text)))
                << error.describe().toStdString();
        }
    }

    // An explicit null is a wrong type here, not an absent expiry.
    for (const QJsonValue &value : {QJsonValue(QJsonValue::Null), QJsonValue(true), QJsonValue(QJsonArray{})}) {
        EXPECT_THROW(expiry(value), json::DecodeError);
    }
    EXPECT_THROW(VoiceToken::fromJson(QJsonObject{{"expiresAt", 1.7e9}}), json::DecodeError);
}

TEST(VoiceTokenRecord, WrittenExpiryReadsBackAsTheSameInstant)
{
    // The extra 250 ms would be lost if the expiry were written in whole seconds, and the equality
    // would fail.
    const VoiceToken token{"k", kNoon + 250};
    EXPECT_EQ(VoiceToken::fromJson(token.toJson()), token);
}

TEST(ScribeRecords, RunReadsDefaultsAndRejectsUnknownStatus)
{
    const ScribeRun full = ScribeRun::fromJson(fixtures::object(fixtures::kScribeRun));
    EXPECT_EQ(full.status, ScribeRun::Status::done);
    ASSERT_EQ(full.writes.size(), 2);
    EXPECT_EQ(full.writes[1].section, std::nullopt);
    EXPECT_EQ(ScribeRun::fromJson(full.toJson()), full);

    // Only runId and status are required. A missing trigger becomes an empty string, missing
    // writes an empty list, and the other fields stay unset.
    const ScribeRun bare = ScribeRun::fromJson(fixtures::object(R"({"runId": "r1", "status": "queued"})"));
    EXPECT_EQ(bare.trigger, QString());
    EXPECT_TRUE(bare.writes.isEmpty());
    EXPECT_FALSE(bare.projectId || bare.projectName || bare.summary || bare.answer || bare.error);

    for (const char *status : {"queued", "running", "done", "failed"}) {
        EXPECT_EQ(rawValue(ScribeRun::fromJson(QJsonObject{{"runId", "r"}, {"status", status}}).status), status);
    }
    // Status matching is case-sensitive, and optional fields are still type-checked: trigger may
    // be absent but not a number, and writes may be absent but not an object.
    const char *broken[] = {
        R"({"runId": "r1", "status": "cancelled"})",
        R"({"runId": "r1", "status": "Done"})",
        R"({"runId": "r1"})",
        R"({"status": "done"})",
        R"({"runId": "r1", "status": "done", "writes": [{"noteId": "n1"}]})",
        R"({"runId": "r1", "status": "done", "writes": {}})",
        R"({"runId": "r1", "status": "done", "trigger": 3})",
    };
    for (const char *wire : broken) {
        EXPECT_THROW(ScribeRun::fromJson(fixtures::object(wire)), json::DecodeError) << wire;
    }
}

TEST(ScribeRecords, RequestLeavesAbsentFieldsOut)
{
    ScribeRequest request;
    request.text = QStringLiteral("comprar leite");
    request.source = QStringLiteral("dictation");
    // QJsonObject keeps its keys sorted, so "source" precedes "text" whatever the order of
    // assignment. The unset projectId yields no key at all, not a null.
    EXPECT_EQ(json::compact(request.toJson()), QByteArray(R"({"source":"dictation","text":"comprar leite"})"));
    request.projectId = QStringLiteral("f1");
    EXPECT_EQ(ScribeRequest::fromJson(request.toJson()), request);

    EXPECT_EQ(ScribeUndo::fromJson(fixtures::object(R"({"undone": 2, "kept": 1})")), (ScribeUndo{2, 1}));
    EXPECT_THROW(ScribeUndo::fromJson(fixtures::object(R"({"undone": 2})")), json::DecodeError);
    EXPECT_EQ(ScribeAccepted::fromJson(QJsonObject{{"runId", "r9"}}).runId, "r9");
    EXPECT_THROW(ScribeAccepted::fromJson(QJsonObject{}), json::DecodeError);
}

TEST(FeatureRecords, BodiesAndSmallAnswers)
{
    EXPECT_EQ(json::compact(DictationBody{"b1", "u/x/a.m4a", 1500}.toJson()),
              QByteArray(R"({"audioKey":"u/x/a.m4a","durationMs":1500,"sectionBlockId":"b1"})"));
    EXPECT_EQ(json::compact(CopilotStartBody{std::nullopt, "America/Sao_Paulo"}.toJson()),
              QByteArray(R"({"tz":"America/Sao_Paulo"})"));
    // Empty lists are written as [], unlike an unset optional such as the one in CopilotStartBody,
    // whose key is dropped.
    EXPECT_EQ(json::compact(CopilotEndBody{}.toJson()), QByteArray(R"({"cards":[],"segments":[]})"));
    EXPECT_EQ(json::compact(FilingBody{"f1"}.toJson()), QByteArray(R"({"projectId":"f1"})"));

    EXPECT_EQ(CopilotEnded::fromJson(QJsonObject{}).runId, std::nullopt);
    EXPECT_EQ(MigrationApplied::fromJson(QJsonObject{{"applied", 4}}).applied, 4);
    // A digit string is not converted to a number.
    EXPECT_THROW(MigrationApplied::fromJson(QJsonObject{{"applied", "4"}}), json::DecodeError);
    EXPECT_THROW(AgentKey::fromJson(QJsonObject{}), json::DecodeError);
    EXPECT_EQ(DictationCreated::fromJson(QJsonObject{{"id", "d1"}, {"state", "queued"}}),
              (DictationCreated{"d1", "queued"}));
    EXPECT_THROW(DictationCreated::fromJson(QJsonObject{{"id", "d1"}}), json::DecodeError);
    EXPECT_EQ(WSTicket::fromJson(QJsonObject{{"ticket", "t"}, {"wsUrl", "wss://x/ws"}}), (WSTicket{"t", "wss://x/ws"}));
    EXPECT_THROW(WSTicket::fromJson(QJsonObject{{"ticket", "t"}}), json::DecodeError);
}
