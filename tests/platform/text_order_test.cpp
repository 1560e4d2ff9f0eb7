/*
 * Checks name ordering and text folding against tables of literal cases. The ordering table runs
 * under three locales, and its pairs go through both the direct comparison and the sort keys, so
 * the two ways of ordering cannot drift apart. The folding table pins exact folded strings, and
 * the last checks search a text for a needle that was folded beforehand.
 */
#include "platform/text_order.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(NaturalOrder, ComparesNamesAsAFileManagerLists)
{
    struct Case {
        QString left;
        QString right;
        int sign;
    };
    const Case cases[] = {
        {"Plano 2", "Plano 10", -1}, {"Plano 10", "Plano 9", 1}, {"alfa", "Beta", -1},
        {"ALFA", "alfa", 0},         {"Ação", "Azul", -1},
    };
    // The C locale, where Qt's collator knows neither case nor numbers, and
    // the two languages of the application.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const NaturalOrder order(locale);
        for (const Case &c : cases) {
            const int got = order.compare(c.left, c.right);
            // Reduces the result to its sign, as a comparison may return another magnitude than 1:
            // for 7 this gives 1 - 0 = 1, for -3 it gives 0 - 1 = -1.
            EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.left.toStdString() << " / " << c.right.toStdString()
                                                     << " in " << locale.name().toStdString();
            const int keyed = order.sortKey(c.left).compare(order.sortKey(c.right));
            EXPECT_EQ((keyed > 0) - (keyed < 0), c.sign) << "sort keys, " << c.left.toStdString();
        }
    }
}

TEST(TextFold, IgnoresCaseAndDiacritics)
{
    struct Case {
        QString text;
        QString folded;
    };
    const Case cases[] = {
        {"Ação", "acao"},
        {"ÉCOLE", "ecole"},
        // A decomposed accent folds like a composed one.
        {QStringLiteral("e\u0301"), "e"},
        {"Straße", "strasse"},
        {QStringLiteral("\U0001F600 Ok"), QStringLiteral("\U0001F600 ok")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextFold::folded(c.text), c.folded) << c.text.toStdString();
    }
    // Only the needle is folded by the caller.
    EXPECT_TRUE(TextFold::contains(u"Revisar o Orçamento", TextFold::folded(u"ORCAMENTO")));
    EXPECT_FALSE(TextFold::contains(u"Revisar", TextFold::folded(u"orçamentos")));
}
