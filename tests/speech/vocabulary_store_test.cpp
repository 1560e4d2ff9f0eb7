/*
 * Checks the store of vocabulary terms, domain, topic and context text against an in-memory
 * settings store, and the respelling of dictated text by those terms. Each change writes all the
 * keys at once, even when the value is the same, while observers are told only of a real change.
 * Several tests delete a key behind the store's back to make such a rewrite visible. Respelling
 * needs no store: it takes the text and the terms directly.
 */
#include "speech/vocabulary_store.h"

#include "support/memory_defaults.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::MemoryDefaults;

TEST(VocabularyStore, AFreshStoreHasNoTermsAndTheGeneralDomain)
{
    MemoryDefaults defaults;
    VocabularyStore store(defaults);
    EXPECT_TRUE(store.terms().isEmpty());
    EXPECT_EQ(store.domain(), "General dictation");
    EXPECT_EQ(store.topic(), "");
    EXPECT_EQ(store.contextText(), "");
    // Reading the defaults must write nothing; the keys appear with the first change.
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST(VocabularyStore, AddTrimsRefusesBlanksDuplicatesIgnoringCaseAndTheFiveHundredAndFirst)
{
    MemoryDefaults defaults;
    VocabularyStore store(defaults);
    QSignalSpy termsChanged(&store, &VocabularyStore::termsChanged);

    EXPECT_TRUE(store.add("  Kubernetes \n"));
    EXPECT_FALSE(store.add("kubernetes"));
    EXPECT_FALSE(store.add(" \n\t "));
    EXPECT_EQ(store.terms(), QStringList{"Kubernetes"});
    // Three calls but one signal: the refused duplicate and the refused blank tell observers
    // nothing.
    EXPECT_EQ(termsChanged.count(), 1);
    EXPECT_EQ(defaults.stringListValue("tolvar.vocab.terms"), QStringList{"Kubernetes"});
    // Every key is written with the terms.
    EXPECT_EQ(defaults.stringValue("tolvar.vocab.domain"), "General dictation");

    QStringList many;
    for (int i = 0; i < 498; ++i) {
        many.append(QStringLiteral("termo %1").arg(i));
    }
    // 1 + 498 = 499 terms, one short of the limit: the next add brings the list to 500 and the one
    // after is refused.
    store.setTerms(QStringList{"Kubernetes"} + many);
    EXPECT_TRUE(store.add("quase cheio"));
    EXPECT_EQ(store.terms().size(), 500);
    EXPECT_FALSE(store.add("cheio"));
    EXPECT_EQ(store.terms().size(), 500);

    // A list assigned whole is stored as it is, even beyond the limit.
    store.setTerms(store.terms() + QStringList{"a mais"});
    EXPECT_EQ(defaults.stringListValue("tolvar.vocab.terms")->size(), 501);
}

TEST(VocabularyStore, RemoveIgnoresCaseAndAlwaysRewrites)
{
    MemoryDefaults defaults;
    VocabularyStore store(defaults);
    store.setTerms({"Kubernetes", "Tolvar", "KUBERNETES"});
    // Both spellings go, since a list assigned whole may hold duplicates that add would refuse.
    store.remove("kuBERnetes");
    EXPECT_EQ(store.terms(), QStringList{"Tolvar"});

    // With the topic's key gone, removing a term that is not in the list must bring it back.
    defaults.remove("tolvar.vocab.topic");
    store.remove("ausente");
    EXPECT_EQ(defaults.stringValue("tolvar.vocab.topic"), "");
}

TEST(VocabularyStore, AssigningTheSameValueRewritesWithoutTellingObservers)
{
    MemoryDefaults defaults;
    VocabularyStore store(defaults);
    QSignalSpy domainChanged(&store, &VocabularyStore::domainChanged);
    store.setDomain("Engenharia");
    EXPECT_EQ(domainChanged.count(), 1);
    // The second assignment has to restore this key while the signal count stays at 1.
    defaults.remove("tolvar.vocab.domain");
    store.setDomain("Engenharia");
    EXPECT_EQ(domainChanged.count(), 1);
    EXPECT_EQ(defaults.stringValue("tolvar.vocab.domain"), "Engenharia");

    // A new store reads what was written; a list of the wrong type reads empty.
    store.setTopic("Sprint");
    store.setContextText("Reunião semanal");
    defaults.setValue("tolvar.vocab.terms", QJsonArray{1, 2});
    // A second store on the same settings stands for the next start of the program: it knows only
    // what the first one wrote.
    VocabularyStore again(defaults);
    EXPECT_EQ(again.domain(), "Engenharia");
    EXPECT_EQ(again.topic(), "Sprint");
    EXPECT_EQ(again.contextText(), "Reunião semanal");
    EXPECT_TRUE(again.terms().isEmpty());
    // The payload is built from the store's current values, here with an empty list of terms.
    EXPECT_EQ(again.contextPayload(),
              SonioxContextBuilder::build("Engenharia", "Sprint", {}, QStringLiteral("Reunião semanal")));
}

TEST(VocabularyStore, RespellTable)
{
    struct Case {
        const char *name;
        QStringList terms;
        QString text;
        QString expected;
    };
    // A match ignores case and needs a neighbour on each side that is no letter or digit, or the
    // edge of the text. Both the term and its replacement are literal: "\1x" must not be read as a
    // captured group. Each term works on the result of the one before, so "new york" becomes "New
    // York" and then, through "york", "New york". An empty term would match everywhere, so it is
    // passed over.
    const Case cases[] = {
        {"case and hyphen boundary", {"Kubernetes"}, "o kubernetes e o KUBERNETES-operator", "o Kubernetes e o Kubernetes-operator"},
        {"a letter or a digit touching is no word", {"Kubernetes"}, "kubernetesx e 1kubernetes e kubernetes2",
         "kubernetesx e 1kubernetes e kubernetes2"},
        {"accented letters touch too", {"Ana"}, "anaé ana", "anaé Ana"},
        {"apostrophe and punctuation are boundaries", {"Tolvar"}, "tolvar's (tolvar).", "Tolvar's (Tolvar)."},
        {"a dot is literal", {"Node.js"}, "node.js e nodexjs", "Node.js e nodexjs"},
        {"a plus is literal", {"C++"}, "c++ e cc", "C++ e cc"},
        {"dollar and backslash go in as written", {"$1", "a\\b"}, "custa $1 e A\\B", "custa $1 e a\\b"},
        {"a term that reads like a back-reference", {"\\1x"}, "\\1X", "\\1x"},
        {"terms apply in order", {"New York", "york"}, "new york", "New york"},
        {"empty terms are skipped", {"", "Tolvar"}, "tolvar", "Tolvar"},
        {"no terms", {}, "nada muda", "nada muda"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VocabularyStore::respell(c.text, c.terms), c.expected) << c.name;
    }
}
