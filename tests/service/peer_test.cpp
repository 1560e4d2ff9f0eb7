/*
 * Checks how a cursor colour is derived from a peer's id and how a peer passes through JSON. The
 * colours are pinned as exact values, so a change to the hash or to the palette order shows up
 * here.
 */
#include "service/peer.h"

#include "platform/json.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(Peer, CursorColorIsStableAndSpreadOverEightColours)
{
    struct Case {
        QString id;
        const char *color;
    };
    // Different ids may share a colour, as "me" and "b" do, so a colour does not identify a peer.
    // The empty id still gets one.
    const Case cases[] = {
        {"me", "#4A47B8"},
        {"", "#13707F"},
        {"a", "#8A5A00"},
        {"b", "#4A47B8"},
        {"ab", "#B4441B"},
        // Unicode scalars, not UTF-16 units: one emoji is one step of the hash.
        {QString::fromUcs4(U"\U0001F600"), "#13707F"},
        {"f3b2a9c0-0000-4000-8000-000000000001", "#B4441B"},
        // A long id wraps the hash many times over.
        {QString(10000, QLatin1Char('z')), "#13707F"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Peer::cursorColor(c.id), QString::fromLatin1(c.color)) << c.id.toStdString();
    }
}

TEST(Peer, ReadsBothKeysAsStrings)
{
    EXPECT_EQ(Peer::fromJson(json::parseObject(R"({"name":"Ana","color":"#B4441B","x":1})")),
              (Peer{"Ana", "#B4441B"}));
    // A missing key, a null and a number are all refused, while the unknown key "x" above is
    // ignored.
    EXPECT_THROW(Peer::fromJson(json::parseObject(R"({"name":"Ana"})")), json::DecodeError);
    EXPECT_THROW(Peer::fromJson(json::parseObject(R"({"name":"Ana","color":null})")), json::DecodeError);
    EXPECT_THROW(Peer::fromJson(json::parseObject(R"({"name":1,"color":"#B4441B"})")), json::DecodeError);
    EXPECT_EQ(Peer::fromJson(Peer{"Bo", "#13707F"}.toJson()), (Peer{"Bo", "#13707F"}));
}
