/*
 * Pins down how the field helpers treat a QJsonObject: which of required, optional, defaulted and
 * lenient throws DecodeError and which falls back when a field is absent, null or of the wrong
 * kind. It also covers exact 64-bit integers in both directions, what parseObject and parseValue
 * accept at the top level, and lists whose elements are decoded by a type's own fromJson.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {
QJsonObject parse(const char *text)
{
    return json::parseObject(QByteArray(text));
}
} // namespace

TEST(Json, IntegersStayExactPastDoublePrecision)
{
    // 9007199254740993 is 2^53 + 1. Passed through a double it would turn into 9007199254740992,
    // so equality here shows that the integer was never converted on the way.
    const QJsonObject object = parse(R"({"at": 9007199254740993, "neg": -9007199254740993})");
    EXPECT_EQ(json::required<qint64>(object, "at"), Q_INT64_C(9007199254740993));
    EXPECT_EQ(json::required<qint64>(object, "neg"), Q_INT64_C(-9007199254740993));

    QJsonObject written;
    json::put(written, "at", Q_INT64_C(9007199254740993));
    EXPECT_EQ(json::compact(written), QByteArray(R"({"at":9007199254740993})"));
}

TEST(Json, FieldKindsTable)
{
    const QJsonObject object = parse(R"({"s": "x", "n": null, "i": 3, "f": 1.5, "b": true})");

    EXPECT_EQ(json::required<QString>(object, "s"), "x");
    // required refuses an absent field, a null and a value of another kind alike. Nothing is
    // converted: 3 is no string and no bool, and 1.5 is not cut down to an integer.
    EXPECT_THROW(json::required<QString>(object, "missing"), json::DecodeError);
    EXPECT_THROW(json::required<QString>(object, "n"), json::DecodeError);
    EXPECT_THROW(json::required<QString>(object, "i"), json::DecodeError);
    EXPECT_THROW(json::required<qint64>(object, "f"), json::DecodeError);
    EXPECT_THROW(json::required<bool>(object, "i"), json::DecodeError);

    // optional takes absent and null both as "no value", but a value of the wrong kind is still an
    // error.
    EXPECT_EQ(json::optional<QString>(object, "missing"), std::nullopt);
    EXPECT_EQ(json::optional<QString>(object, "n"), std::nullopt);
    EXPECT_THROW(json::optional<QString>(object, "b"), json::DecodeError);

    // The default stands in for a missing field; it does not hide a field of the wrong kind.
    EXPECT_EQ(json::defaulted<bool>(object, "missing", true), true);
    EXPECT_THROW(json::defaulted<bool>(object, "s", true), json::DecodeError);

    // lenient is the helper that forgives a wrong kind: "x" read as an integer gives the fallback
    // 9, while a usable 3 wins over it.
    EXPECT_EQ(json::lenient<qint64>(object, "s", 9), 9);
    EXPECT_EQ(json::lenient<qint64>(object, "i", 9), 3);
    EXPECT_EQ(json::lenientOptional<QString>(object, "i"), std::nullopt);
    // The one widening accepted here: an integer in the text reads as a double.
    EXPECT_DOUBLE_EQ(json::required<double>(object, "i"), 3.0);
}

TEST(Json, AbsentOptionalIsNotWritten)
{
    QJsonObject object;
    json::put(object, "a", std::optional<QString>());
    json::put(object, "b", std::optional<QString>(QStringLiteral("y")));
    EXPECT_EQ(json::compact(object), QByteArray(R"({"b":"y"})"));
}

TEST(Json, ParseRejectsNonObjects)
{
    EXPECT_THROW(json::parseObject("[1]"), json::DecodeError);
    EXPECT_THROW(json::parseObject("{"), json::DecodeError);
    EXPECT_THROW(json::parseObject(""), json::DecodeError);
    // Unlike parseObject, parseValue takes a bare scalar at the top level.
    EXPECT_EQ(json::parseValue("\"pong\"").toString(), "pong");
    // Set between brackets, this text would become [1],[2]. On its own it is not one value, so it
    // must be refused whole rather than read as its leading 1.
    EXPECT_THROW(json::parseValue("1],[2"), json::DecodeError);
}

TEST(Json, ListFailsOnOneBadElement)
{
    // requiredList builds each element through the static fromJson of the type, so a DecodeError
    // thrown there ends the whole list instead of dropping one item.
    struct Item {
        QString id;
        static Item fromJson(const QJsonObject &object) { return {json::required<QString>(object, "id")}; }
    };
    EXPECT_EQ(json::requiredList<Item>(parse(R"({"items": [{"id": "a"}, {"id": "b"}]})"), "items").size(), 2);
    EXPECT_THROW(json::requiredList<Item>(parse(R"({"items": [{"id": "a"}, {}]})"), "items"), json::DecodeError);
    // The second element is not an object at all, so there is nothing to hand to fromJson.
    EXPECT_THROW(json::requiredList<Item>(parse(R"({"items": [{"id": "a"}, 3]})"), "items"), json::DecodeError);
}
