/*
 * Checks the layout of transcript words into wrapping lines, and the split of the displayed text
 * into settled and provisional words. The layout works on word sizes alone, so plain numbers stand
 * for measured text and no window or font is needed.
 */
#include "speech/transcript_flow.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(TranscriptFlow, ArrangesWordsIntoWrappingLines)
{
    struct Case {
        const char *name;
        QList<QSizeF> words;
        double width;
        QList<QPointF> origins;
        QSizeF size;
    };
    // With gaps of 6 between words and 4 between lines, the second word starts at 30 + 6 = 36 and
    // the line ends at 76. 50 + 6 + 50 = 106 runs past 100 and wraps to y = 18 + 4 = 22, while 50
    // + 6 + 44 = 100 still fits. The tallest word sets the line's height, hence 22 + 20 = 42.
    const Case cases[] = {
        {"one line", {{30, 18}, {40, 18}}, 100, {{0, 0}, {36, 0}}, {76, 18}},
        {"wraps when the next word runs past", {{50, 18}, {50, 18}, {20, 20}}, 100, {{0, 0}, {0, 22}, {56, 22}},
         {76, 42}},
        {"a word that just fits stays", {{50, 18}, {44, 18}}, 100, {{0, 0}, {56, 0}}, {100, 18}},
        {"an over-wide word sits alone, width capped", {{20, 18}, {150, 18}, {10, 18}}, 100,
         {{0, 0}, {0, 22}, {0, 44}}, {100, 62}},
        {"an over-wide first word stays on the first line", {{150, 18}}, 100, {{0, 0}}, {100, 18}},
        {"no words measure zero", {}, 100, {}, {0, 0}},
    };
    const TranscriptFlow flow{6, 4, 440};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto arranged = flow.arrange(c.words, c.width);
        EXPECT_EQ(arranged.origins, c.origins);
        EXPECT_EQ(arranged.size, c.size);
    }
}

TEST(TranscriptFlow, FitsNoWiderThanItsMaximum)
{
    const TranscriptFlow flow{6, 4, 100};
    const QList<QSizeF> words{{60, 18}, {60, 18}};
    // Without a proposed width the maximum of 100 applies: 60 + 6 + 60 = 126 needs two lines, 18 +
    // 4 + 18 = 40 high. The width is that of the longest line, not the 100 allowed.
    EXPECT_EQ(flow.sizeThatFits(words, std::nullopt), QSizeF(60, 40));
    // Were 500 not cut down to 100, both words would fit on one line of 126 by 18.
    EXPECT_EQ(flow.sizeThatFits(words, 500), QSizeF(60, 40));
    EXPECT_EQ(flow.sizeThatFits(words, 50), QSizeF(50, 40));
}

TEST(TranscriptFlow, MarksTheFirstWordsAsSettled)
{
    struct Case {
        const char *name;
        const char *display;
        const char *stable;
        QList<TranscriptWord> words;
    };
    // The stable text gives only a number of words, and that many words from the start of the
    // display are settled; "xyz" settles "bom" though they differ.
    const Case cases[] = {
        {"tail provisional", "olá mundo de novo", "olá mundo",
         {{0, "olá", true}, {1, "mundo", true}, {2, "de", false}, {3, "novo", false}}},
        {"stable with more words than display", "olá mundo", "olá mundo de novo",
         {{0, "olá", true}, {1, "mundo", true}}},
        {"runs of spaces make no empty words", "  olá   mundo ", " olá ", {{0, "olá", true}, {1, "mundo", false}}},
        {"only the count matters", "bom dia", "xyz", {{0, "bom", true}, {1, "dia", false}}},
        {"empty", "", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transcriptWords(QString::fromUtf8(c.display), QString::fromUtf8(c.stable)), c.words);
    }
}

} // namespace
} // namespace vx
