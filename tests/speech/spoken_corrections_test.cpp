/*
 * Pins how SpokenCorrections::apply rewrites dictated text in which the speaker corrects what was
 * just said, with Portuguese, English and Spanish examples. A marker phrase set off by punctuation
 * either replaces words before it with those after it or deletes the sentence before it. A text to
 * which no rule applies comes back unchanged, spacing included. Corrections are made one per pass
 * up to a cap, and bare() gives a word without its case and outer punctuation.
 */
#include "speech/spoken_corrections.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Thirteen corrections in a row, each "x, digo, yN".
QString thirteenCorrections()
{
    QStringList parts;
    for (int i = 1; i <= 13; ++i) {
        // Both places take the same number, giving "a1, digo, b1. a2, digo, b2." and so on, with
        // one correction in each sentence.
        parts.append(QStringLiteral("a%1, digo, b%1.").arg(i));
    }
    return parts.join(u' ');
}

// Passes work from the left, so twelve of them turn "a1, digo, b1." into "B1." and so on up to
// "B12.", and the thirteenth sentence stays as spoken. The capital comes from the cut at the start
// of a sentence.
QString thirteenResult()
{
    QStringList parts;
    for (int i = 1; i <= 12; ++i) {
        parts.append(QStringLiteral("B%1.").arg(i));
    }
    parts.append(QStringLiteral("a13, digo, b13."));
    return parts.join(u' ');
}

} // namespace

TEST(SpokenCorrections, Table)
{
    struct Case {
        const char *name;
        QString text;
        QString expected;
    };
    // In "vou na terça, quer dizer, na quarta" the words after the marker begin with "na", so the
    // text is cut back to the earlier "na" and goes on from there. Without such a word or a shared
    // ending, a strong marker such as "digo" swaps one word, while a weak one such as "não"
    // changes nothing. Words are split at spaces alone: "na\nquarta" counts as one word and takes
    // the place of "terça,".
    const Case cases[] = {
        // Nothing to do.
        {"three words, no marker", "ok vamos lá", "ok vamos lá"},
        {"two words are never examined", "tudo  certo", "tudo  certo"},
        {"spacing kept when nothing applies", "vou  na terça", "vou  na terça"},
        // Restarting a phrase.
        {"PT restart at the same word", "vou na terça, quer dizer, na quarta", "vou na quarta"},
        {"PT restart at an equivalent word", "vou no mercado, ou melhor, na farmácia", "vou na farmácia"},
        {"EN restart", "meet me at noon, I mean, at one", "meet me at one"},
        {"ES restart", "voy el martes, mejor dicho, el jueves", "voy el jueves"},
        {"an equivalent found last wins", "voy a la playa, mejor dicho, a la montaña", "voy a a la montaña"},
        {"weak marker restarts", "vou na terça, não, na quarta", "vou na quarta"},
        {"EN weak marker", "send it to Ana, no, to Bruno", "send it to Bruno"},
        // A shared ending.
        {"shared ending", "a reunião é terça à tarde, quer dizer, quarta à tarde", "a reunião é quarta à tarde"},
        // One word swapped, only with strong markers.
        {"strong one-word swap", "compre maçãs, digo, peras", "compre peras"},
        {"weak marker never swaps one word", "vou terça, não, quarta", "vou terça, não, quarta"},
        {"strong swap with another marker", "dame agua, corrigindo, vino", "dame vino"},
        // Commas are required around replacement markers.
        {"no commas", "vou na terça quer dizer na quarta", "vou na terça quer dizer na quarta"},
        {"no comma after the marker", "vou na terça, quer dizer na quarta", "vou na terça, quer dizer na quarta"},
        {"marker case does not matter", "vou na terça, QUER DIZER, na quarta", "vou na quarta"},
        // Capital at the sentence start.
        {"cut at the sentence start", "Terça, quer dizer, quarta.", "Quarta."},
        {"cut after an earlier sentence", "Tudo bem. Terça, digo, quarta.", "Tudo bem. Quarta."},
        // Deleting a sentence.
        {"delete the interrupted sentence", "Comprei pão, scratch that, comprei leite.", "Comprei leite."},
        {"delete at the end", "Comprei pão. Vou amanhã, scratch that", "Comprei pão."},
        {"delete only the one-word sentence before", "Comprei pão. Sim. Scratch that. Não.", "Comprei pão. Não."},
        {"PT delete marker", "Liga pra Ana, esquece o que eu disse, liga pro Bruno.", "Liga pro Bruno."},
        {"a delete that would leave nothing", "Vou amanhã, scratch that", "Vou amanhã, scratch that"},
        {"nothing before the delete marker", "Scratch that, vou hoje", "Scratch that, vou hoje"},
        {"delete marker without a clause mark after", "Comprei pão, scratch that comprei leite.",
         "Comprei pão, scratch that comprei leite."},
        // Spacing is normalised once something changed.
        {"double spaces become single", "vou  na terça, quer dizer, na quarta", "vou na quarta"},
        {"tabs and newlines stay inside words", "vou\tna terça, quer dizer, na\nquarta", "vou\tna na\nquarta"},
        // Several corrections.
        {"two corrections", "vou na terça, quer dizer, na quarta e compro pão, digo, leite",
         "vou na quarta e compro leite"},
        {"the twelve-pass cap", thirteenCorrections(), thirteenResult()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SpokenCorrections::apply(c.text), c.expected) << c.name;
    }
}

TEST(SpokenCorrections, BareWordsDropCasePunctuationAndSymbolsAtTheEnds)
{
    EXPECT_EQ(SpokenCorrections::bare("«Quer,"), "quer");
    EXPECT_EQ(SpokenCorrections::bare("dizer…"), "dizer");
    EXPECT_EQ(SpokenCorrections::bare("$Não!"), "não");
    // Stripping stops at the first letter or digit from each end, so the inner hyphen stays.
    EXPECT_EQ(SpokenCorrections::bare("c-3po"), "c-3po");
    // A word made of punctuation alone becomes empty, so a caller must be ready for an empty
    // result.
    EXPECT_EQ(SpokenCorrections::bare("—"), "");
}
