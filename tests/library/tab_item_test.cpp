/*
 * Checks the two written forms of a tab item: the short "kind:id" text used for dragging and the
 * JSON object that is stored. In both, reading gives no item at all when the input does not fit,
 * rather than a guess.
 */
#include "library/tab_item.h"

#include "platform/json.h"
#include "platform/json_text.h"

#include <gtest/gtest.h>

using namespace vx;

// The text is split at the first colon only, so "board:a:b" is the board "a:b". The kind must
// match in case, and an empty id is refused.
TEST(TabItem, DragStringsParseOnlyWhatTheyWrite)
{
    struct Case {
        QString text;
        std::optional<TabItem> item;
    };
    const Case cases[] = {
        {"board:b1", TabItem::board("b1")},
        {"project:p", TabItem::project("p")},
        {"sticky:s", TabItem::sticky("s")},
        {"board:a:b", TabItem::board("a:b")},
        {"sticky:", std::nullopt},
        {"Board:x", std::nullopt},
        {"note:x", std::nullopt},
        {"x", std::nullopt},
        {"", std::nullopt},
        {":x", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TabItem::fromDragString(c.text), c.item) << c.text.toStdString();
        // What parses must also be written back as the same text.
        if (c.item) {
            EXPECT_EQ(c.item->dragString(), c.text);
        }
    }
}

// Exactly one known kind must be present. Other keys beside it, or beside "_0", are ignored, but
// two known kinds are ambiguous and give nothing. The id has to be a string: 7 is not converted.
TEST(TabItem, ReadsTheEnumFormAndNothingElse)
{
    struct Case {
        const char *json;
        std::optional<TabItem> item;
    };
    const Case cases[] = {
        {R"({"board":{"_0":"b"}})", TabItem::board("b")},
        {R"({"project":{"_0":"p"}})", TabItem::project("p")},
        {R"({"sticky":{"_0":"s","extra":1},"other":true})", TabItem::sticky("s")},
        {R"({"board":{"_0":"b"},"sticky":{"_0":"s"}})", std::nullopt},
        {R"({"folder":{"_0":"f"}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"sticky":{"_0":7}})", std::nullopt},
        {R"({"sticky":{}})", std::nullopt},
        {R"({"sticky":"s"})", std::nullopt},
        {R"(["sticky","s"])", std::nullopt},
        {R"("sticky:s")", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TabItem::known(json::parseValue(c.json)), c.item) << c.json;
    }
    EXPECT_EQ(json::compactValue(TabItem::sticky("s").toJson()), R"({"sticky":{"_0":"s"}})");
}
