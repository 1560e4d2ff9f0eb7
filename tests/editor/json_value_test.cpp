/*
 * Parses short JSON texts into JSONValue and checks the kind, the equality and the text written
 * back. The JSONValue tests share two helpers: one parses a text into a value, the other writes a
 * value out through bridgeJsonText. The tests at the end cover NullableJSON and the key order and
 * integers of bridgeJsonText itself.
 */
#include "editor/bridge_json.h"
#include "editor/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vx;

namespace {

JSONValue read(const char *json)
{
    // The brackets let a bare scalar parse as a document: 7 becomes [7], and its first element is
    // the value wanted. The text must therefore be one valid JSON value.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    EXPECT_TRUE(document.isArray()) << json;
    return *JSONValue::read(document.array().first());
}

QString written(const JSONValue &value)
{
    // The fallback is not JSON, so a failed write cannot equal an expected text.
    return bridgeJsonText(value.json()).value_or(QStringLiteral("(failed)"));
}

} // namespace

TEST(JSONValue, ReadsEveryKindAndWritesItBack)
{
    const JSONValue tree = read(R"([1, "a", true, null, {"k": []}])");
    ASSERT_EQ(tree.kind(), JSONValue::Kind::Array);
    const QJsonArray items = tree.json().toArray();
    const JSONValue::Kind kinds[] = {JSONValue::Kind::Number, JSONValue::Kind::String, JSONValue::Kind::Bool,
                                     JSONValue::Kind::Null, JSONValue::Kind::Object};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(JSONValue::read(items.at(i))->kind(), kinds[i]) << i;
    }
    EXPECT_EQ(written(tree), R"([1,"a",true,null,{"k":[]}])");

    EXPECT_EQ(written(read("{}")), "{}");
    EXPECT_EQ(written(read("[]")), "[]");
    EXPECT_EQ(written(read("2.5")), "2.5");
    EXPECT_EQ(written(read("-0.001")), "-0.001");
    EXPECT_EQ(written(read("1e300")), "1e+300");
    EXPECT_EQ(read("true").kind(), JSONValue::Kind::Bool);
    EXPECT_EQ(read("1").kind(), JSONValue::Kind::Number);
}

TEST(JSONValue, StructuralEquality)
{
    EXPECT_EQ(read("7"), read("7.0"));
    EXPECT_EQ(read(R"({"a":1,"b":[true,null]})"), read(R"({"b":[true,null],"a":1.0})"));
    EXPECT_NE(read("[1,2]"), read("[2,1]"));
    EXPECT_NE(read("true"), read("1"));
    EXPECT_NE(read("null"), read("false"));
    // A key holding null still counts as a key, so this object differs from the empty one.
    EXPECT_NE(read(R"({"a":null})"), read("{}"));
    EXPECT_NE(read(R"("1")"), read("1"));
}

TEST(JSONValue, NumbersHaveDoublePrecision)
{
    // 2^53 + 1 is not a double; it reads as 2^53.
    EXPECT_EQ(read("9007199254740993"), read("9007199254740992"));
    EXPECT_EQ(written(read("9007199254740993")), "9007199254740992");
}

TEST(JSONValue, OnlyJsonReads)
{
    EXPECT_FALSE(JSONValue::read(QJsonValue(QJsonValue::Undefined)).has_value());
    EXPECT_EQ(JSONValue().kind(), JSONValue::Kind::Null);
}

TEST(NullableJSON, WritesNullWhenEmpty)
{
    EXPECT_EQ(NullableJSON{}.toJson(), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(NullableJSON{JSONValue()}.toJson(), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(NullableJSON{read("[1]")}.toJson(), QJsonValue(QJsonArray{1.0}));
}

TEST(BridgeJsonText, SortsKeysAtEveryLevelAndKeepsIntegersExact)
{
    const QJsonObject object = QJsonDocument::fromJson(
                                   R"({"b":{"z":1,"a":[{"y":2,"x":"a/b"}]},"a":9007199254740993,"B":-0.5,"ab":[]})")
                                   .object();
    // Upper case sorts before lower case, and "a" before the longer "ab". The integer 2^53 + 1
    // stays exact because the object never passes through JSONValue, which would round it to
    // 9007199254740992.
    EXPECT_EQ(bridgeJsonText(object),
              QStringLiteral(R"({"B":-0.5,"a":9007199254740993,"ab":[],"b":{"a":[{"x":"a/b","y":2}],"z":1}})"));
}
