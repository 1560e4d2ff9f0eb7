/*
 * Pins the exact strings and JSON values of the editor's formatting vocabulary and the treatment
 * of unexpected input. Commands are checked by the name and value they give, marks, list sorting
 * and highlights by what they parse from JSON or text, and block kinds in both directions. Bad
 * input has three outcomes here: an empty optional, a field read as absent, or a thrown
 * json::DecodeError.
 */
#include "editor/editor_selection.h"
#include "editor/format_command.h"
#include "editor/pill_highlight.h"

#include "platform/json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <vector>

using namespace vx;

namespace {

// A literal with a syntax error gives an empty object instead of a failure, so a typo in a lenient
// case below would pass unnoticed. Keep the literals valid.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(FormatCommand, NamesAndValues)
{
    struct Case {
        FormatCommand command;
        const char *name;
        // An empty optional means the command has no value at all. A JSON null is a value, the one
        // that color, highlight, weight and fontSize give for std::nullopt.
        std::optional<QJsonValue> value;
    };
    const std::vector<Case> cases{
        {FormatCommand::color(QStringLiteral("#943154")), "color", QJsonValue("#943154")},
        {FormatCommand::color(std::nullopt), "color", QJsonValue(QJsonValue::Null)},
        {FormatCommand::highlight(QStringLiteral("g:blue")), "highlight", QJsonValue("g:blue")},
        {FormatCommand::highlight(std::nullopt), "highlight", QJsonValue(QJsonValue::Null)},
        {FormatCommand::block(BlockKind::heading2), "block", QJsonValue("heading2")},
        {FormatCommand::sortList(QStringLiteral("status")), "sortList", QJsonValue("status")},
        {FormatCommand::weight(600), "weight", QJsonValue(qint64(600))},
        {FormatCommand::weight(std::nullopt), "weight", QJsonValue(QJsonValue::Null)},
        {FormatCommand::fontSize(QStringLiteral("large")), "fontSize", QJsonValue("large")},
        {FormatCommand::fontSize(std::nullopt), "fontSize", QJsonValue(QJsonValue::Null)},
        {FormatCommand::bold, "bold", std::nullopt},
        {FormatCommand::italic, "italic", std::nullopt},
        {FormatCommand::underline, "underline", std::nullopt},
        {FormatCommand::strike, "strike", std::nullopt},
        {FormatCommand::code, "code", std::nullopt},
        {FormatCommand::link, "link", std::nullopt},
        {FormatCommand::status, "status", std::nullopt},
        {FormatCommand::date, "date", std::nullopt},
        {FormatCommand::mention, "mention", std::nullopt},
        {FormatCommand::noteRef, "noteRef", std::nullopt},
        {FormatCommand::at, "at", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.command.name(), QString::fromLatin1(c.name));
        // Has to end the test on a mismatch, because the comparison below dereferences the
        // command's value.
        ASSERT_EQ(c.command.value().has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(c.command.value()->toJson(), *c.value);
        }
    }
    // Both carry null, so the name must tell them apart. In the next check the name is the same,
    // but null and an empty string differ.
    EXPECT_NE(FormatCommand::color(std::nullopt), FormatCommand::fontSize(std::nullopt));
    EXPECT_NE(FormatCommand::color(std::nullopt), FormatCommand::color(QStringLiteral("")));
    EXPECT_EQ(FormatCommand::weight(700), FormatCommand::weight(700));
}

TEST(BlockKind, RawValuesAreExact)
{
    EXPECT_EQ(blockKindFromRaw(QStringLiteral("blockquote")), BlockKind::blockquote);
    EXPECT_EQ(rawValue(BlockKind::orderedList), QStringLiteral("orderedList"));
    // Matching neither folds case nor trims: "Heading1" and "paragraph " with its trailing space
    // both give nothing.
    for (const char *raw : {"Heading1", "heading4", "", "paragraph "}) {
        EXPECT_EQ(blockKindFromRaw(QString::fromLatin1(raw)), std::nullopt) << raw;
    }
}

TEST(SelectionMarks, StrictAndLenientFields)
{
    EXPECT_EQ(SelectionMarks::fromJson({}), SelectionMarks{});
    EXPECT_EQ(SelectionMarks::fromJson(object(R"({"bold": true})")), SelectionMarks{.bold = true});

    // A null Boolean reads as false, and the unknown key "other" is ignored. The highlight keeps
    // its lower-case text here, while PillHighlight::parse turns such digits into upper case.
    const SelectionMarks full = SelectionMarks::fromJson(object(
        R"({"bold":true,"italic":null,"underline":true,"strike":false,"code":true,"link":true,)"
        R"("color":"#943154","highlight":"g:#ffe680","weight":700,"size":"large","other":[1]})"));
    EXPECT_EQ(full, (SelectionMarks{true, false, true, false, true, true, QStringLiteral("#943154"),
                                    QStringLiteral("g:#ffe680"), 700, QStringLiteral("large")}));

    // Weight and size of another type read as absent and never fail.
    for (const char *lenient : {R"({"weight":"700"})", R"({"weight":700.5})", R"({"weight":true})",
                                R"({"size":12})", R"({"size":null,"weight":null})"}) {
        // 700.5 is a number but not an integer, so it is dropped rather than rounded.
        EXPECT_EQ(SelectionMarks::fromJson(object(lenient)), SelectionMarks{}) << lenient;
    }
    // The Booleans and the colours are strict.
    for (const char *strict : {R"({"italic":"yes"})", R"({"bold":1})", R"({"color":3})", R"({"highlight":false})"}) {
        EXPECT_THROW(SelectionMarks::fromJson(object(strict)), json::DecodeError) << strict;
    }
}

TEST(ListSort, BooleansOnly)
{
    EXPECT_EQ(ListSort::fromJson({}), ListSort{});
    // Missing and null both read as false, but a string throws, as it does for the Booleans of
    // SelectionMarks.
    EXPECT_EQ(ListSort::fromJson(object(R"({"status":true,"person":null})")), (ListSort{true, false}));
    EXPECT_THROW(ListSort::fromJson(object(R"({"person":"yes"})")), json::DecodeError);
}

TEST(EditorSelection, EqualOnlyWithTheSameRectangle)
{
    const EditorSelection a{{0, 0, 10, 4}, {}, BlockKind::paragraph};
    EditorSelection b = a;
    EXPECT_EQ(a, b);
    // A difference of 0.000001 is enough, because the rectangle is compared without a tolerance.
    b.rect.w = 10.000001;
    EXPECT_NE(a, b);
}

TEST(PillHighlight, TextForms)
{
    struct Case {
        std::optional<QString> text;
        std::optional<PillHighlight::Kind> kind;
        const char *value;
    };
    // A # needs exactly six hex digits, which come back in upper case. The g: prefix is cut from
    // the value and must be followed by such a colour or a known name in exact case, so "g:blue"
    // gives blue while "g:Blue" gives nothing. "#ffe68 " has the right length but a space where
    // the sixth digit belongs.
    const std::vector<Case> cases{
        {QStringLiteral("#ffe680"), PillHighlight::solid, "#FFE680"},
        {QStringLiteral("#FFE680"), PillHighlight::solid, "#FFE680"},
        {QStringLiteral("g:#ffe680"), PillHighlight::customGradient, "#FFE680"},
        {QStringLiteral("g:blue"), PillHighlight::gradient, "blue"},
        {QStringLiteral("g:gold"), PillHighlight::gradient, "gold"},
        {QStringLiteral("ffe680"), std::nullopt, ""},
        {QStringLiteral("#ffe68"), std::nullopt, ""},
        {QStringLiteral("#ffe6800"), std::nullopt, ""},
        {QStringLiteral("#gggggg"), std::nullopt, ""},
        {QStringLiteral("#ffe68 "), std::nullopt, ""},
        {QStringLiteral("g:Blue"), std::nullopt, ""},
        {QStringLiteral("g:lime"), std::nullopt, ""},
        {QStringLiteral("G:blue"), std::nullopt, ""},
        {QStringLiteral("g:"), std::nullopt, ""},
        {QStringLiteral(""), std::nullopt, ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("(none)")).toStdString());
        const auto highlight = PillHighlight::parse(c.text);
        ASSERT_EQ(highlight.has_value(), c.kind.has_value());
        if (highlight) {
            EXPECT_EQ(highlight->kind(), *c.kind);
            EXPECT_EQ(highlight->value(), QString::fromLatin1(c.value));
        }
    }
}
