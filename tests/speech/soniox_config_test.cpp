/*
 * Pins the exact JSON that opens a speech session and the rules by which user settings are fitted
 * into its context part. SonioxContextBuilder::build turns raw domain, topic, terms and text into
 * a SonioxContextPayload, SonioxConfig::standard joins that payload with the key and the
 * diarization choice, and makeSessionMessage serialises the whole. The first table checks the end
 * of that path and the second its beginning, both by equality on complete results. The helpers
 * make inputs long enough to meet the limits of 200 terms and 9500 characters.
 */
#include "speech/soniox_config.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// With the default width the terms are "t0", "t1" and so on without padding. They are distinct, so
// the builder's removal of duplicates leaves them alone.
QStringList numberedTerms(int count, int width = 0)
{
    QStringList terms;
    for (int i = 0; i < count; ++i) {
        terms.append(QStringLiteral("t%1").arg(i, width, 10, QLatin1Char('0')));
    }
    return terms;
}

} // namespace

TEST(SonioxConfig, SessionMessageGoldenBytes)
{
    // Filled in by hand and not by the builder, so the first two cases test the serialiser by
    // itself. The accented topic also checks that text goes out as plain UTF-8 and not as an
    // escape.
    const SonioxContextPayload context{{{"domain", "Medicina"}, {"topic", "Plantão"}}, {"Tolvar", "ECG"}, QStringLiteral("Notas do dia")};
    struct Case {
        const char *name;
        SonioxConfig config;
        QByteArray expected;
    };
    // Object keys are expected in alphabetical order, so a new field belongs in its sorted place.
    // With diarization off its key is absent rather than false, and a blank or empty text is
    // absent too, while general and terms stay as empty arrays.
    const Case cases[] = {
        {"diarization off: no key at all", SonioxConfig::standard("k-1", context, false),
         R"({"api_key":"k-1","audio_format":"pcm_s16le","context":{"general":[{"key":"domain","value":"Medicina"},)"
         R"({"key":"topic","value":"Plantão"}],"terms":["Tolvar","ECG"],"text":"Notas do dia"},)"
         R"("enable_endpoint_detection":true,"endpoint_latency_adjustment_level":1,"language_hints":["pt","en"],)"
         R"("max_endpoint_delay_ms":1500,"model":"stt-rt-v5","num_channels":1,"sample_rate":16000})"},
        {"diarization on", SonioxConfig::standard("k-1", context, true),
         R"({"api_key":"k-1","audio_format":"pcm_s16le","context":{"general":[{"key":"domain","value":"Medicina"},)"
         R"({"key":"topic","value":"Plantão"}],"terms":["Tolvar","ECG"],"text":"Notas do dia"},)"
         R"("enable_endpoint_detection":true,"enable_speaker_diarization":true,"endpoint_latency_adjustment_level":1,)"
         R"("language_hints":["pt","en"],"max_endpoint_delay_ms":1500,"model":"stt-rt-v5","num_channels":1,"sample_rate":16000})"},
        {"blank text and empty lists", SonioxConfig::standard("k-2", SonioxContextBuilder::build(" ", "", {}, "  \n"), false),
         R"({"api_key":"k-2","audio_format":"pcm_s16le","context":{"general":[],"terms":[]},)"
         R"("enable_endpoint_detection":true,"endpoint_latency_adjustment_level":1,"language_hints":["pt","en"],)"
         R"("max_endpoint_delay_ms":1500,"model":"stt-rt-v5","num_channels":1,"sample_rate":16000})"},
        {"empty present text is left out", SonioxConfig::standard("k-3", SonioxContextPayload{{}, {}, QString()}, false),
         R"({"api_key":"k-3","audio_format":"pcm_s16le","context":{"general":[],"terms":[]},)"
         R"("enable_endpoint_detection":true,"endpoint_latency_adjustment_level":1,"language_hints":["pt","en"],)"
         R"("max_endpoint_delay_ms":1500,"model":"stt-rt-v5","num_channels":1,"sample_rate":16000})"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.config.makeSessionMessage(), c.expected) << c.name;
    }
}

TEST(SonioxContextBuilder, Table)
{
    // Two surrogate pairs around a zero-width joiner: 2 + 1 + 2 units. A cut counted in UTF-16
    // units could split it.
    const QString emoji = QStringLiteral("👩‍💻"); // one character, five UTF-16 units
    // 9499 + 1 + 10 makes 9510 characters, with the emoji as number 9500, exactly at the limit.
    // The expected result is therefore 9500 characters but 9504 units long.
    const QString longText = repeated("a", 9499) + emoji + repeated("b", 10);
    struct Case {
        const char *name;
        QString domain;
        QString topic;
        QStringList terms;
        // Keeps a text that was not given apart from one that is there but empty.
        std::optional<QString> text;
        SonioxContextPayload expected;
    };
    // The budget of 9500 characters covers terms and text together. "alpha", "beta" and 9494
    // characters make 9503; dropping "beta" leaves 9499, which fits, so the text stays uncut. The
    // 200 terms kept out of 250 add up to just 690 characters, so there the count alone decides.
    const Case cases[] = {
        {"trimmed; duplicates by case and spaces keep the first spelling", " Saúde\n", "\tCardio ",
         {"  Tolvar ", "tolvar", "TOLVAR  ", "", "   ", "ECG"}, QStringLiteral("  texto  "),
         {{{"domain", "Saúde"}, {"topic", "Cardio"}}, {"Tolvar", "ECG"}, QStringLiteral("texto")}},
        {"topic without domain", "   ", "Reunião", {}, std::nullopt, {{{"topic", "Reunião"}}, {}, std::nullopt}},
        {"250 terms give the first 200", "", "", numberedTerms(250), std::nullopt,
         {{}, numberedTerms(200), std::nullopt}},
        // 200 terms of 50 characters are 10000: the last ten go.
        {"terms over the budget lose terms from the end", "", "", [] {
             // Zero padding to 50 characters makes the terms equal in length yet distinct, so none
             // is lost as a duplicate before the budget applies.
             QStringList terms;
             for (int i = 0; i < 200; ++i) {
                 terms.append(QStringLiteral("%1").arg(i, 50, 10, QLatin1Char('0')));
             }
             return terms;
         }(),
         std::nullopt, {{}, [] {
                            QStringList terms;
                            // 190 times 50 is 9500: a total exactly on the budget is still
                            // allowed.
                            for (int i = 0; i < 190; ++i) {
                                terms.append(QStringLiteral("%1").arg(i, 50, 10, QLatin1Char('0')));
                            }
                            return terms;
                        }(),
                        std::nullopt}},
        {"the text stays whole while a term can go", "", "", {"alpha", "beta"}, repeated("x", 9494),
         {{}, {"alpha"}, repeated("x", 9494)}},
        {"a text alone is cut at 9500 characters, an emoji at the cut whole", "", "", {}, longText,
         {{}, {}, repeated("a", 9499) + emoji}},
        {"a long text with terms: every term goes, then the text is cut", "Geral", "", {"um", "dois"}, repeated("y", 9600),
         {{{"domain", "Geral"}}, {}, repeated("y", 9500)}},
        {"domain and topic do not count against the budget", repeated("d", 9000), "", {}, repeated("z", 9500),
         {{{"domain", repeated("d", 9000)}}, {}, repeated("z", 9500)}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SonioxContextBuilder::build(c.domain, c.topic, c.terms, c.text), c.expected) << c.name;
    }
}
