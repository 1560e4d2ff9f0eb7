/*
 * Checks that text is counted and cut by whole visible characters and not by UTF-16 units, so that
 * a cut never splits an emoji, an accented letter or a joined sequence in these cases.
 */
#include "platform/characters.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Characters, CountAndCutByWhatTheReaderSeesAsOneCharacter)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");                 // two UTF-16 units
    const QString accented = QString::fromUtf8("e\xCC\x81");                    // e + combining acute
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"); // joined sequence
    struct Case {
        QString text;
        qsizetype count;
        QString first;
        QString firstTwo;
    };
    // In the last row each joined sequence takes five UTF-16 units, two surrogate pairs and a
    // joiner, so the text has 11 units but counts as 3 characters.
    const Case cases[] = {
        {"", 0, "", ""},
        {"abc", 3, "a", "ab"},
        {emoji + "x", 2, emoji, emoji + "x"},
        {accented + "z", 2, accented, accented + "z"},
        {family + family + "!", 3, family, family + family},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Characters::count(c.text), c.count) << c.text.toStdString();
        EXPECT_EQ(Characters::first(c.text), c.first) << c.text.toStdString();
        EXPECT_EQ(Characters::left(c.text, 2), c.firstTwo) << c.text.toStdString();
    }
    // A limit beyond the end gives the whole text, and zero gives an empty one.
    EXPECT_EQ(Characters::left(QString("abc"), 10), "abc");
    EXPECT_EQ(Characters::left(QString("abc"), 0), "");
}

} // namespace
} // namespace vx
