/*
 * Checks the character classes for white space, horizontal space and line breaks, and the two
 * trimming functions built on the same distinction. Line breaks count as white space but not as
 * horizontal space, so the two trims stop at different places.
 */
#include "service/unicode_text.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(UnicodeText, CharacterClassesFollowTheUnicodeProperties)
{
    // The whole White_Space property of Unicode.
    const char16_t whiteSpace[] = {0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0,
                                   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                   0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char16_t c : whiteSpace) {
        // The cast to int makes a failure print the character's code in hex.
        EXPECT_TRUE(text::isWhiteSpace(QChar(c))) << std::hex << int(c);
    }
    // Look-alikes without the property, and a lone surrogate.
    for (char16_t c : {u'\u200B', u'\u180E', u'\uFEFF', u'\u2060', u'a', u'\u0000', char16_t(0xD83D)}) {
        EXPECT_FALSE(text::isWhiteSpace(QChar(c))) << std::hex << int(c);
    }

    for (char16_t c : {u'\t', u' ', u'\u00A0', u'\u2003', u'\u3000', u'\u202F'}) {
        EXPECT_TRUE(text::isHorizontalSpace(QChar(c))) << std::hex << int(c);
    }
    // Apart from "x", these are white space too; they are refused here because they break lines.
    for (char16_t c : {u'\n', u'\r', u'\u000B', u'\u0085', u'\u2028', u'\u2029', u'x'}) {
        EXPECT_FALSE(text::isHorizontalSpace(QChar(c))) << std::hex << int(c);
    }

    for (char16_t c : {u'\n', u'\u000B', u'\u000C', u'\r', u'\u0085', u'\u2028', u'\u2029'}) {
        EXPECT_TRUE(text::isLineBreak(QChar(c))) << std::hex << int(c);
    }
    for (char16_t c : {u'\t', u' ', u'\u00A0', u'\u001C'}) {
        EXPECT_FALSE(text::isLineBreak(QChar(c))) << std::hex << int(c);
    }
}

TEST(UnicodeText, TrimmingKeepsInnerText)
{
    // The local name doesn't hide the namespace, since lookup before "::" ignores variables.
    const QString text = QString::fromUtf16(u"\u2028\t a b \u00A0\n");
    EXPECT_EQ(text::trimmedWhiteSpace(text), u"a b");
    // The text begins with U+2028 and ends with a line feed, both line breaks, so the horizontal
    // trim stops at once on either side.
    EXPECT_EQ(text::trimmedHorizontalSpace(text), QString::fromUtf16(u"\u2028\t a b \u00A0\n"));
    EXPECT_EQ(text::trimmedHorizontalSpace(u"\t a b \u00A0"), u"a b");
    EXPECT_EQ(text::trimmedWhiteSpace(u" \n "), u"");
}
