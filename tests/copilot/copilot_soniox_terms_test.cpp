/*
 * Checks how speech context terms are put together: first the list made from a project's name and
 * people, then its merge with the user's vocabulary, then the source function that does this on
 * demand. The source holds no copy of its inputs, so a later change to the slot or the vocabulary
 * shows at its next call.
 */
#include "copilot/copilot_soniox_terms.h"

#include "speech/vocabulary_store.h"
#include "support/memory_defaults.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// 59 letters and a person at a laptop (four code points, one character).
const QString kSixty = QString(59, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");

// Gives distinct names, so the limit of a hundred is reached by count and not by dropping repeats.
QStringList numbered(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("Pessoa %1").arg(i));
    }
    return names;
}

} // namespace

TEST(CopilotSonioxTerms, ProjectTermsAreTrimmedUniqueShortAndAtMostAHundred)
{
    struct Case {
        const char *name;
        std::optional<QString> project;
        QStringList people;
        QStringList terms;
    };
    // The project name comes first, then the people in their order. Length is counted in visible
    // characters: kSixty has 59 + 1 = 60 of them and stays although its QString holds 64 UTF-16
    // units, and one more letter makes 61 and is skipped. A skipped entry does not end the list.
    const Case cases[] = {
        {"nothing", std::nullopt, {}, {}},
        {"no name, people only", std::nullopt, {"Ana", "Rui"}, {"Ana", "Rui"}},
        {"blank name", QString(" \n\t"), {"Ana"}, {"Ana"}},
        {"case and space repeats keep the first form", QString(" Casa Nova\n"), {"casa nova", "CASA NOVA ", "Ana"},
         {"Casa Nova", "Ana"}},
        {"blank people dropped", QString("Casa"), {"", "  ", "Ana"}, {"Casa", "Ana"}},
        {"60 characters kept, 61 skipped and the next still heard", QString("Casa"),
         {kSixty, kSixty + "b", "Rui"}, {"Casa", kSixty, "Rui"}},
        {"a hundred at most", std::nullopt, numbered(150), numbered(100)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CopilotSonioxTerms::projectTerms(c.project, c.people), c.terms) << c.name;
    }
}

TEST(CopilotSonioxTerms, TheContextPutsTheUsersTermsFirstInTheUsersSpelling)
{
    struct Case {
        const char *name;
        SonioxContextPayload vocabulary;
        QStringList projectTerms;
        SonioxContextPayload expected;
    };
    // Holds two domain entries on purpose; the expected contexts carry engenharia, so the first
    // one wins.
    const SonioxContextPayload user{{{"topic", "obra"}, {"domain", "engenharia"}, {"domain", "outro"}},
                                    {"Vellumix", "ana"}, QString("reunião semanal")};
    // Repeats are found without regard to case and the user's form stays: Ana and VELLUMIX vanish
    // behind ana and Vellumix, and only Casa is added. Entry keys, in contrast, match by exact
    // case, so Domain is not taken as a domain.
    const Case cases[] = {
        {"project terms after the user's, a repeat in the user's form", user, {"Casa", "Ana", "VELLUMIX"},
         SonioxContextBuilder::build("engenharia", "obra", {"Vellumix", "ana", "Casa"}, QString("reunião semanal"))},
        {"no project: the vocabulary alone", user, {},
         SonioxContextBuilder::build("engenharia", "obra", user.terms, user.text)},
        {"no domain entry leaves the domain out", SonioxContextPayload{{{"Domain", "x"}}, {}, std::nullopt}, {"Casa"},
         SonioxContextPayload{{}, {"Casa"}, std::nullopt}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CopilotSonioxTerms::context(c.vocabulary, c.projectTerms), c.expected) << c.name;
    }
}

TEST(CopilotSonioxTerms, TheSourceReadsTheSlotAndTheVocabularyAtEveryCall)
{
    test::MemoryDefaults defaults;
    VocabularyStore vocabulary(defaults);
    vocabulary.setTerms({"Vellumix"});
    auto slot = std::make_shared<CopilotTermsSlot>();
    const auto source = CopilotSonioxTerms::contextSource(vocabulary, slot);

    // An empty slot must leave the vocabulary's own payload unchanged.
    EXPECT_EQ(source(), vocabulary.contextPayload());
    slot->terms = {"Casa", "Ana"};
    EXPECT_EQ(source().terms, (QStringList{"Vellumix", "Casa", "Ana"}));
    // Now the user's ana takes the place of the slot's Ana and moves ahead of Casa, without
    // building a new source.
    vocabulary.setTerms({"ana"});
    EXPECT_EQ(source().terms, (QStringList{"ana", "Casa"}));
    slot->terms = {};
    EXPECT_EQ(source(), vocabulary.contextPayload());
}
