/*
 * Drives TokenAggregator with hand-made speech tokens and checks how it cuts them into segments,
 * which text counts as stable or provisional, and how the end markers act. An aggregator carries
 * its state from one ingest to the next, so the steps within a test build on each other and their
 * order matters. The aggregator's own segments are compared untrimmed, those in an update trimmed
 * and without blank ones. The last tests cover the transcript derived from an update and the JSON
 * form of a segment.
 */
#include "speech/token_aggregator.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// A final token. The speaker and both times may be left out, and that absence is itself a case
// tested below: no speaker gives "eu", no start time means no pause can be measured.
STTToken word(const QString &text, std::optional<QString> speaker = std::nullopt, std::optional<qint64> start = std::nullopt,
              std::optional<qint64> end = std::nullopt)
{
    return STTToken{text, true, std::move(speaker), start, end};
}

STTToken provisional(const QString &text)
{
    return STTToken{text, false, std::nullopt, std::nullopt, std::nullopt};
}

STTToken marker(const QString &text)
{
    return STTToken{text, true, std::nullopt, std::nullopt, std::nullopt};
}

// Exactly `count` characters including `last`, so letters(1300, u'?') is 1299 times "a" and then
// "?". The count must be at least 1.
QString letters(qsizetype count, QChar last = u'a')
{
    return QString(count - 1, u'a') + last;
}

} // namespace

TEST(TokenAggregator, SegmentationTable)
{
    struct Case {
        const char *name;
        // Each inner list is one response.
        QList<QList<STTToken>> responses;
        // The aggregator's own segments (untrimmed), speaker and text.
        QList<std::pair<QString, QString>> segments;
    };
    // A pause runs from the end of one token to the start of the next: 1600 - 100 = 1500 stays,
    // 1601 - 100 = 1501 cuts. The length limits look at the segment as it stands before the new
    // token, and a leading space is what marks a word start. So 1200 characters need a sentence
    // end and a word start, 1450 only a word start, and at 1499 + 1 = 1500 the next token opens a
    // segment whatever it is.
    const Case cases[] = {
        {"speakers 1, 1, 2, 1 make three segments",
         {{word("Oi", "1"), word(" tudo", "1"), word(" bem", "2"), word(" sim", "1")}},
         {{"1", "Oi tudo"}, {"2", " bem"}, {"1", " sim"}}},
        {"no speaker labels: all of it is \"eu\"", {{word("um"), word(" dois")}, {word(" três")}}, {{"eu", "um dois três"}}},
        {"a pause of exactly 1500 ms keeps the segment",
         {{word("a", "1", 0, 100), word(" b", "1", 1600, 1700)}}, {{"1", "a b"}}},
        {"a pause of 1501 ms cuts", {{word("a", "1", 0, 100), word(" b", "1", 1601, 1700)}}, {{"1", "a"}, {"1", " b"}}},
        {"a token without a start time after a long pause stays",
         {{word("a", "1", 0, 100)}, {word(" b", "1", std::nullopt, 9000)}}, {{"1", "a b"}}},
        {"\"<end>\" then a word of the same speaker opens a segment", {{word("a"), marker("<end>")}, {word(" b")}},
         {{"eu", "a"}, {"eu", " b"}}},
        {"a non-final \"<end>\" ends nothing", {{word("a"), provisional("<end>")}, {word(" b")}}, {{"eu", "a b"}}},
        {"1300 characters ending in \"?\" then \" x\": a new segment", {{word(letters(1300, u'?')), word(" x")}},
         {{"eu", letters(1300, u'?')}, {"eu", " x"}}},
        {"1300 characters ending in \"?\" then \"x\" (same word): the same segment",
         {{word(letters(1300, u'?')), word("x")}}, {{"eu", letters(1300, u'?') + "x"}}},
        {"below 1200 a sentence end does not cut", {{word(letters(1199, u'.')), word(" x")}},
         {{"eu", letters(1199, u'.') + " x"}}},
        {"the ellipsis counts as a sentence end", {{word(letters(1200, QChar(0x2026))), word(" x")}},
         {{"eu", letters(1200, QChar(0x2026))}, {"eu", " x"}}},
        {"from 1450 characters any word start cuts", {{word(letters(1450)), word(" x")}}, {{"eu", letters(1450)}, {"eu", " x"}}},
        {"at 1449 a word start without a sentence end does not", {{word(letters(1449)), word(" x")}},
         {{"eu", letters(1449) + " x"}}},
        {"the 1500 cap cuts even inside a word", {{word(letters(1499)), word("x")}, {word("y")}},
         {{"eu", letters(1499) + "x"}, {"eu", "y"}}},
    };
    for (const Case &c : cases) {
        // A new aggregator for each case, since text left from the case before would join its
        // first segment.
        TokenAggregator aggregator;
        for (const auto &response : c.responses) {
            aggregator.ingest(response);
        }
        QList<std::pair<QString, QString>> segments;
        // Read from the aggregator and not from the update, whose texts are trimmed: the leading
        // space of " bem" shows that no character is lost at a cut.
        for (const Segment &segment : aggregator.segments()) {
            segments.append({segment.speaker, segment.text});
        }
        EXPECT_EQ(segments, c.segments) << c.name;
    }
}

TEST(TokenAggregator, StableProvisionalAndMarkers)
{
    TokenAggregator aggregator;
    // The displayed text is the final text followed by the provisional tail: "Olá" + " mun".
    auto update = aggregator.ingest({word("Olá", "1", 0, 300), provisional(" mun")});
    EXPECT_EQ(update.displayText, "Olá mun");
    EXPECT_EQ(update.stableText, "Olá");

    // No tokens: the provisional tail stays.
    update = aggregator.ingest({});
    EXPECT_EQ(update.displayText, "Olá mun");
    EXPECT_FALSE(update.didEndUtterance);

    // The final " mundo" takes the place of the provisional " mun" instead of following it, and
    // the marker adds nothing to the text. The segment runs from the first word's start, 0, to the
    // last word's end, 900.
    update = aggregator.ingest({word(" mundo", "1", 400, 900), marker("<end>")});
    EXPECT_EQ(update.displayText, "Olá mundo");
    EXPECT_TRUE(update.didEndUtterance);
    EXPECT_FALSE(update.didFinalize);
    EXPECT_EQ(update.segments, (QList<Segment>{{"1", 0, 900, "Olá mundo"}}));

    // Only "<fin>": the provisional tail clears, nothing else changes.
    aggregator.ingest({provisional(" e")});
    update = aggregator.ingest({marker("<fin>")});
    EXPECT_TRUE(update.didFinalize);
    EXPECT_EQ(update.displayText, "Olá mundo");
    EXPECT_EQ(aggregator.provisional(), "");
    // No final word has come since "<end>", so the segment still counts as ended.
    EXPECT_TRUE(aggregator.segmentEnded());

    // Provisional words stay out of the segments: " tchau" shows only as the tail, and the one
    // segment still ends at 900.
    const LiveTranscript transcript = LiveTranscript::from(aggregator.ingest({provisional(" tchau")}));
    EXPECT_EQ(transcript, (LiveTranscript{"Olá mundo", " tchau", {{"1", 0, 900, "Olá mundo"}}}));
}

TEST(TokenAggregator, SegmentTimesAndBlankSegments)
{
    TokenAggregator aggregator;
    // A new segment without times starts at 0 and ends where it starts; a
    // later token without an end keeps the end.
    aggregator.ingest({word("  ", "1"), word(" a", "2", 500, std::nullopt), word(" b", "2", 600, 800), word(" c", "2")});
    // " a" opens the second segment at 500 with its end at 500 too, " b" moves the end to 800, and
    // " c", which has no times, leaves it there.
    EXPECT_EQ(aggregator.segments(), (QList<Segment>{{"1", 0, 0, "  "}, {"2", 500, 800, " a b c"}}));
    // A segment of only spaces stays in the aggregator, not in the update.
    EXPECT_EQ(aggregator.ingest({}).segments, (QList<Segment>{{"2", 500, 800, "a b c"}}));
}

TEST(LiveTranscript, Committed)
{
    // Stable text wins when there is some, and the provisional " mais" is left out; the result is
    // trimmed at both ends.
    EXPECT_EQ((LiveTranscript{" dito \n", " mais", {}}).committed(), "dito");
    // With no stable text the provisional tail is what gets committed, so words not yet final are
    // not lost.
    EXPECT_EQ((LiveTranscript{"", "  quase ", {}}).committed(), "quase");
    EXPECT_EQ(LiveTranscript::empty().committed(), "");
}

TEST(Segment, JsonRoundTripNeedsAllFourKeys)
{
    const Segment segment{"2", 10, 20, "oi"};
    EXPECT_EQ(Segment::fromJson(segment.toJson()), segment);
    QJsonObject missing = segment.toJson();
    // A missing key must throw: an end time silently read as 0 would pass for a real one.
    missing.remove("endMs");
    EXPECT_ANY_THROW(Segment::fromJson(missing));
}
