/*
 * Checks that two ways of reading JSON agree: a QJsonObject tree from parseObject and an
 * ObjectView over the same bytes. The first test runs one field helper on both and compares either
 * the values or the fact that both threw. The second feeds broken text to each reader and expects
 * DecodeError. The last two go the other way: a Writer fills a byte array, which is then read back
 * through the tree and the view, or compared byte for byte.
 */
#include "platform/json.h"
#include "platform/json_stream.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace vx;

namespace {

// What one field of the object `text` reads as, by the same field helper,
// from the tree and from the view: a value, or "throws".
template <typename Read>
void expectSameReading(const char *text, Read read)
{
    const QByteArray bytes(text);
    // Both parses stand outside the try blocks, so `text` must be a well-formed object for each
    // reader. A DecodeError from here escapes the helper and fails the test instead of counting as
    // "throws".
    const QJsonObject tree = json::parseObject(bytes);
    const json::ObjectView view = json::ObjectView::document(bytes);
    // The outer optional is empty only when `read` threw. For json::optional the value is itself
    // an optional, so a null field gives a filled outer optional around an empty inner one, which
    // stays distinct from an error.
    std::optional<decltype(read(tree))> fromTree;
    std::optional<decltype(read(tree))> fromView;
    try {
        fromTree = read(tree);
    } catch (const json::DecodeError &) {
    }
    try {
        fromView = read(view);
    } catch (const json::DecodeError &) {
    }
    // When just one side threw, this line reports it and the value comparison below is skipped,
    // since there is nothing to compare.
    EXPECT_EQ(fromTree.has_value(), fromView.has_value()) << text;
    if (fromTree && fromView) {
        EXPECT_EQ(*fromTree, *fromView) << text;
    }
}

} // namespace

TEST(JsonStream, FieldHelpersReadTheSameFromAViewAsFromATree)
{
    // The numbers sit on edges: 9007199254740993 is 2^53 + 1, the first positive integer a double
    // cannot hold; -9223372036854775808 is the smallest qint64, and 9223372036854775808 is one
    // past the largest. 1.0 and 1e3 are whole numbers not written as plain integers. The strings
    // cover the escapes, a surrogate pair, raw UTF-8 and an embedded NUL; the rest are absent,
    // null or of another kind.
    const char *const objects[] = {
        R"({"v": 3})", R"({"v": -0})", R"({"v": 1.0})", R"({"v": 1.5})", R"({"v": 1e3})", R"({"v": 2.5e-1})",
        R"({"v": 9007199254740993})", R"({"v": -9223372036854775808})", R"({"v": 9223372036854775808})",
        R"({"v": 1e300})", R"({"v": "x"})", R"({"v": ""})", R"({"v": "a\"b\\c\/d\n\t\u00e9\ud83d\ude00"})",
        R"({"v": "p\u00e3o e caf\u00e9 ☕"})", R"({"v": "\u0000"})", R"({"v": true})", R"({"v": false})",
        R"({"v": null})", R"({})", R"({"w": 1})", R"({"v": [1, 2]})", R"({"v": ["a", "b"]})", R"({"v": ["a", 1]})",
        R"({"v": {"a": 1}})", R"( { "v" : "spaced" , "w" : [ ] } )",
    };
    for (const char *text : objects) {
        // The lambda is generic, so the same helper call is compiled once for QJsonObject and once
        // for ObjectView. Every text goes through every helper, so most pairings are mismatches on
        // purpose: they check that both sides refuse, or fall back, alike.
        expectSameReading(text, [](const auto &o) { return json::required<qint64>(o, "v"); });
        expectSameReading(text, [](const auto &o) { return json::required<int>(o, "v"); });
        expectSameReading(text, [](const auto &o) { return json::optional<double>(o, "v"); });
        expectSameReading(text, [](const auto &o) { return json::optional<QString>(o, "v"); });
        expectSameReading(text, [](const auto &o) { return json::defaulted<bool>(o, "v", true); });
        expectSameReading(text, [](const auto &o) { return json::lenient<QString>(o, "v", QStringLiteral("-")); });
        expectSameReading(text, [](const auto &o) { return json::optional<QStringList>(o, "v"); });
    }
}

TEST(JsonStream, MalformedTextIsRefused)
{
    const char *const texts[] = {
        "", "[]", "{", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{\"a\":01}", "{\"a\":-}", "{\"a\":tru}",
        "{\"a\":\"open}", "{\"a\":[1,]}", "{\"a\":1} x", "{\"a\":\"\\u12\"}", "{\"a\":1 \"b\":2}", "{a:1}",
    };
    // Qt's parser lets these through; the views hold to the grammar.
    const char *const onlyTheViewRefuses[] = {"{\"a\":1.}", "{\"a\":\"\\q\"}"};
    for (const char *text : onlyTheViewRefuses) {
        EXPECT_THROW(json::optional<QString>(json::ObjectView::document(QByteArray(text)), "a"), json::DecodeError)
            << text;
    }
    for (const char *text : texts) {
        EXPECT_THROW(
            {
                const json::ObjectView view = json::ObjectView::document(QByteArray(text));
                // Strings are unescaped when read.
                json::optional<QString>(view, "a");
            },
            json::DecodeError)
            << text;
        EXPECT_THROW(json::parseObject(QByteArray(text)), json::DecodeError) << text;
    }
}

TEST(JsonStream, WrittenTextReadsBackAsTheSameValues)
{
    // Mixes what a writer has to escape (quote, backslash, newline, tab, the control character \a)
    // with text of several UTF-8 bytes. The two QChars are the halves of one surrogate pair,
    // U+1F600, which must come back as the same pair.
    const QString awkward = QStringLiteral("aspas \" barra \\ linha\n tab\t sino\a é ☕ ") + QChar(0xD83D)
                            + QChar(0xDE00) + QStringLiteral(" fim");
    QByteArray out;
    json::Writer writer(out);
    writer.beginObject();
    json::put(writer, "s", awkward);
    json::put(writer, "empty", QString());
    // The two ends of qint64 would be rounded if they passed through a double on the way out or
    // back in.
    json::put(writer, "big", std::numeric_limits<qint64>::max());
    json::put(writer, "small", std::numeric_limits<qint64>::min());
    json::put(writer, "whole", 120.0);
    json::put(writer, "fraction", 0.1);
    // 5e-324 is the smallest positive double. It comes back equal only if neither the digits
    // written nor the parsing flushes it to zero; 0.1 likewise needs enough digits to land on the
    // same double.
    json::put(writer, "tiny", 5e-324);
    json::put(writer, "t", true);
    // An empty optional leaves its key out altogether, while the empty list below is written and
    // must be there for required to find it.
    json::put(writer, "absent", std::optional<QString>());
    json::put(writer, "list", QStringList{QStringLiteral("a"), QStringLiteral("b")});
    json::put(writer, "none", QStringList{});
    writer.endObject();

    const QJsonObject tree = json::parseObject(out);
    EXPECT_EQ(tree.value("s").toString(), awkward);
    EXPECT_EQ(tree.value("empty").toString(), QString());
    EXPECT_EQ(json::required<qint64>(tree, "big"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(json::required<qint64>(tree, "small"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(json::required<double>(tree, "whole"), 120.0);
    EXPECT_EQ(json::required<double>(tree, "fraction"), 0.1);
    EXPECT_EQ(json::required<double>(tree, "tiny"), 5e-324);
    EXPECT_TRUE(json::required<bool>(tree, "t"));
    EXPECT_FALSE(tree.contains("absent"));
    EXPECT_EQ(json::required<QStringList>(tree, "list"), (QStringList{"a", "b"}));
    EXPECT_EQ(json::required<QStringList>(tree, "none"), QStringList());

    // The same bytes once more through the view, for the values most easily damaged: the escaped
    // string, the lowest integer and the smallest double.
    const json::ObjectView view = json::ObjectView::document(out);
    EXPECT_EQ(json::required<QString>(view, "s"), awkward);
    EXPECT_EQ(json::required<qint64>(view, "small"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(json::required<double>(view, "tiny"), 5e-324);
}

TEST(JsonStream, ALoneSurrogateIsWrittenAsTheReplacementCharacter)
{
    QByteArray out;
    json::Writer writer(out);
    // 0xD800 is the first half of a surrogate pair and "x" cannot be its second half. UTF-8 has no
    // encoding for a lone half, so the writer puts U+FFFD, the bytes EF BF BD, in its place and
    // keeps the "x" after it.
    writer.string(QString(QChar(0xD800)) + QStringLiteral("x"));
    EXPECT_EQ(out, QByteArray("\"\xEF\xBF\xBDx\""));
}
