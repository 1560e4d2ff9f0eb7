/*
 * Checks the decoding of activity and search records, the splitting of a snippet into marked and
 * plain parts, and the URLs the client builds for both kinds of request. Records come from JSON
 * literals through small helpers, and a broken record is expected to fail the whole answer with
 * json::DecodeError. The request test runs the client over a fake transport, where a call is
 * already finished when it has been started, so the last request can be read right away.
 */
#include "service/api_client.h"

#include "support/fake_http_transport.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::FakeHttpTransport;

namespace {

// Qt gives an empty object for malformed JSON, so a slip in a literal shows up as missing fields
// and not as a parse error.
QJsonObject parsed(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

ActivityItem itemFrom(const char *text)
{
    return ActivityItem::fromJson(parsed(text));
}

TEST(ActivityRecords, KindsDecodeFromTheirWireTextAndOthersAsUnknown)
{
    // The match is exact: "task_done" is the wire text, while the enumerator's own spelling
    // "taskDone" is unknown. An unknown kind does not fail the decoding.
    const struct {
        const char *kind;
        ActivityItem::Kind expected;
    } cases[] = {
        {"edited", ActivityItem::Kind::edited},     {"created", ActivityItem::Kind::created},
        {"task_done", ActivityItem::Kind::taskDone}, {"taskDone", ActivityItem::Kind::unknown},
        {"renamed", ActivityItem::Kind::unknown},   {"", ActivityItem::Kind::unknown},
    };
    for (const auto &c : cases) {
        const QJsonObject object{{"id", "a"}, {"kind", c.kind}, {"actor", QJsonObject{{"id", "u"}, {"name", "Ana"}}},
                                 {"at", 5}};
        EXPECT_EQ(ActivityItem::fromJson(object).kind, c.expected) << c.kind;
    }
}

TEST(ActivityRecords, OnlyTheKeySelfMarksTheSignedInUser)
{
    EXPECT_FALSE(itemFrom(R"({"id":"a","kind":"edited","actor":{"id":"u","name":"A"},"at":1})").actor.isSelf);
    // "isSelf" is the name of the field, not of the wire key, so it is ignored and the flag stays
    // false.
    EXPECT_FALSE(
        itemFrom(R"({"id":"a","kind":"edited","actor":{"id":"u","name":"A","isSelf":true},"at":1})").actor.isSelf);
    EXPECT_TRUE(itemFrom(R"({"id":"a","kind":"edited","actor":{"id":"u","name":"A","self":true},"at":1})").actor.isSelf);
}

TEST(ActivityRecords, OneItemMissingAtFailsTheWholePage)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; read through a double it would
    // become 9007199254740992.
    const QJsonObject good =
        parsed(R"({"items":[{"id":"a","kind":"edited","actor":{"id":"u","name":"A"},"at":9007199254740993}],"next":"c"})");
    const ActivityPage page = ActivityPage::fromJson(good);
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].at, 9007199254740993LL);
    EXPECT_EQ(page.next, "c");
    // The first item is complete and only the second lacks "at", yet no partial page is returned.
    const QJsonObject bad = parsed(
        R"({"items":[{"id":"a","kind":"edited","actor":{"id":"u","name":"A"},"at":1},{"id":"b","kind":"edited","actor":{"id":"u","name":"A"}}]})");
    EXPECT_THROW(ActivityPage::fromJson(bad), json::DecodeError);
}

TEST(ActivityRecords, MinorKindsAreCreationsJoinsAndFilings)
{
    for (const char *kind : {"created", "joined", "filed"}) {
        QJsonObject object = parsed(R"({"id":"a","actor":{"id":"u","name":"A"},"at":1})");
        object.insert("kind", kind);
        EXPECT_TRUE(ActivityItem::fromJson(object).isMinor()) << kind;
    }
    // "what" is a kind the decoder does not know; such items are not minor either.
    for (const char *kind : {"edited", "deleted", "meeting", "task_done", "what"}) {
        QJsonObject object = parsed(R"({"id":"a","actor":{"id":"u","name":"A"},"at":1})");
        object.insert("kind", kind);
        EXPECT_FALSE(ActivityItem::fromJson(object).isMinor()) << kind;
    }
}

// Takes the ranges as raw number lists, so a test can also pass malformed ones such as {0, 1, 2}.
SearchResult withSnippet(const QString &snippet, QList<QList<qint64>> matches)
{
    SearchResult result;
    result.title = "t";
    result.snippet = snippet;
    result.matches = std::move(matches);
    return result;
}

TEST(SnippetParts, UsableRangesMarkTheirUnitsAndTheRestStaysPlain)
{
    const QString ten = "0123456789";
    // Ranges are half-open and counted in UTF-16 units: {6, 9} marks "678". They are taken by
    // ascending start, and one that begins inside an accepted range is skipped whole: after {0,
    // 5}, the range {3, 8} is dropped and "56789" stays plain. Touching ranges such as {0, 3} and
    // {3, 5} stay two separate marked parts. Malformed ranges do not spoil the usable ones beside
    // them.
    const struct {
        const char *name;
        std::optional<QString> snippet;
        QList<QList<qint64>> matches;
        QList<SnippetPart> expected;
    } cases[] = {
        {"sorted by start", ten, {{6, 9}, {0, 3}}, {{"012", true}, {"345", false}, {"678", true}, {"9", false}}},
        {"overlap dropped, not clipped", ten, {{0, 5}, {3, 8}}, {{"01234", true}, {"56789", false}}},
        {"empty range", ten, {{2, 2}}, {{ten, false}}},
        {"past the end", ten, {{0, 11}}, {{ten, false}}},
        {"negative start", ten, {{-1, 2}}, {{ten, false}}},
        {"three numbers", ten, {{0, 1, 2}}, {{ten, false}}},
        {"empty inner array sorts first and is skipped", ten, {{4, 5}, {}}, {{"0123", false}, {"4", true}, {"56789", false}}},
        {"touching ranges", ten, {{0, 3}, {3, 5}}, {{"012", true}, {"34", true}, {"56789", false}}},
        {"no matches", ten, {}, {{ten, false}}},
        {"whole snippet", ten, {{0, 10}}, {{ten, true}}},
        {"no snippet", std::nullopt, {{0, 1}}, {}},
        {"empty snippet", QString(), {{0, 1}}, {}},
    };
    for (const auto &c : cases) {
        SearchResult result = withSnippet(QString(), c.matches);
        // Set after the helper has run, because the helper takes a plain string and cannot express
        // a missing snippet.
        result.snippet = c.snippet;
        EXPECT_EQ(result.snippetParts(), c.expected) << c.name;
    }
}

TEST(SnippetParts, ARangeCuttingASurrogatePairGivesReplacementCharacters)
{
    // "a😀b": the emoji is the units 1 and 2.
    const QString snippet = QStringLiteral("a\U0001F600b");
    ASSERT_EQ(snippet.size(), 4);
    // The range ends between the two surrogates. Each half is invalid alone and becomes U+FFFD,
    // one at the end of the marked part and one at the start of the plain part.
    const auto parts = withSnippet(snippet, {{0, 2}}).snippetParts();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], (SnippetPart{QStringLiteral("a\uFFFD"), true}));
    EXPECT_EQ(parts[1], (SnippetPart{QStringLiteral("\uFFFDb"), false}));
    // {1, 3} covers both halves, so the emoji survives as the second part, after the plain "a".
    const auto whole = withSnippet(snippet, {{1, 3}}).snippetParts();
    EXPECT_EQ(whole[1], (SnippetPart{QStringLiteral("\U0001F600"), true}));
}

TEST(SearchRecords, ResultsDecodeWithDefaultsAndOneBadResultFailsTheAnswer)
{
    // The first result has no "kind" and the second no "matches": the one reads as no value, the
    // other as an empty list.
    const SearchResponse response = SearchResponse::fromJson(parsed(
        R"({"results":[{"title":"A","noteId":"n1","snippet":"o plano","matches":[[2,7]],"blockId":"b3","folder":{"id":"f","name":"Time"}},{"kind":"project","title":"Time"}]})"));
    ASSERT_EQ(response.results.size(), 2);
    EXPECT_EQ(response.results[0].kind, std::nullopt);
    EXPECT_EQ(response.results[0].matches, (QList<QList<qint64>>{{2, 7}}));
    EXPECT_EQ(response.results[0].folder->name, "Time");
    EXPECT_EQ(response.results[1].matches, QList<QList<qint64>>{});
    // A missing title or a text inside a range is an error, even when another result in the list
    // is fine.
    EXPECT_THROW(SearchResponse::fromJson(parsed(R"({"results":[{"title":"A"},{"noteId":"x"}]})")),
                 json::DecodeError);
    EXPECT_THROW(SearchResponse::fromJson(parsed(R"({"results":[{"title":"A","matches":[["a",1]]}]})")),
                 json::DecodeError);
}

// The client's initializer uses the transport, so the transport must be declared first.
struct ActivitySearchRequests : ::testing::Test {
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    APIClient client{transport, [] { return std::optional<QString>("tok"); },
                     APIClient::Config{QUrl("https://api.vellumix.test/v1"), "7", [] { return QStringList{"en"}; }}};
};

TEST_F(ActivitySearchRequests, QueryItemsGoInOrderAndEncodedSoThatPlusStaysPlus)
{
    // One handler serves the whole table: activity requests get an empty "items" list, the others
    // an empty "results" list.
    transport->setHandler([](const HttpRequest &request) -> FakeHttpTransport::Outcome {
        if (request.url.path().endsWith("/activity")) {
            return FakeHttpTransport::json(200, QJsonObject{{"items", QJsonArray{}}});
        }
        return FakeHttpTransport::json(200, QJsonObject{{"results", QJsonArray{}}});
    });
    const struct {
        // The calls are stored as functions so that each request starts inside the loop. A lambda
        // coroutine reads its captures through the closure, so the table has to outlive the
        // running calls.
        std::function<QCoro::Task<>()> call;
        // Parameter order is part of the expectation: the limit comes before the cursor and before
        // the search scope. A bare "+" in a query is often read as a space, so "C++" must travel
        // as C%2B%2B.
        const char *url;
    } cases[] = {
        {[this]() -> QCoro::Task<> { co_await client.activity(ActivityTarget::note("n/1"), std::nullopt, 50); },
         "https://api.vellumix.test/v1/activity?noteId=n%2F1&limit=50"},
        {[this]() -> QCoro::Task<> { co_await client.activity(ActivityTarget::folder("f1"), QString("c+=&"), 50); },
         "https://api.vellumix.test/v1/activity?folderId=f1&limit=50&before=c%2B%3D%26"},
        {[this]() -> QCoro::Task<> { co_await client.search("C++", SearchScope::all(), 30); },
         "https://api.vellumix.test/v1/search?q=C%2B%2B&limit=30"},
        {[this]() -> QCoro::Task<> { co_await client.search("a b&ção", SearchScope::board("b1"), 30); },
         "https://api.vellumix.test/v1/search?q=a%20b%26%C3%A7%C3%A3o&limit=30&boardId=b1"},
        {[this]() -> QCoro::Task<> { co_await client.search("plano", SearchScope::folder("f1"), 30); },
         "https://api.vellumix.test/v1/search?q=plano&limit=30&folderId=f1"},
    };
    for (const auto &c : cases) {
        auto started = test::start(c.call());
        ASSERT_TRUE(started->done());
        started->value();
        // Compares the fully encoded form, since Qt's default readable form may show escapes such
        // as %20 decoded.
        EXPECT_EQ(transport->lastRequest().url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.url));
        EXPECT_EQ(transport->lastRequest().method, "GET");
    }
}

} // namespace
