/*
 * Checks how a list of dictated texts is kept in a defaults store: trimmed, capped at twenty,
 * newest first and tied to one user. The history takes a MemoryDefaults by reference, and building
 * a second history on the same defaults plays the part of a program restart. Expectations look at
 * both sides, the entries in memory and the JSON under one key, so the stored format is pinned
 * along with the behaviour.
 */
#include "dictation/dictation_history.h"

#include "support/memory_defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vx;
using vx::test::MemoryDefaults;

namespace {

// A missing key, or text that does not parse as a JSON array, comes back as an empty array, so
// size checks need no separate case for either.
QJsonArray stored(const MemoryDefaults &defaults)
{
    return QJsonDocument::fromJson(defaults.stringValue("tolvar.voice.history").value_or(QString()).toUtf8()).array();
}

// The 250 ms are a quarter of a second, which a double holds exactly, so a date stored as
// fractional seconds can compare equal after a reload.
const QDateTime kMorning = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 0, 250), Qt::UTC);

} // namespace

TEST(DictationHistory, TrimsKeepsTheNewestTwentyNewestFirstAndSurvivesANewInstance)
{
    MemoryDefaults defaults;
    DictationHistory history(defaults);
    QSignalSpy changed(&history, &DictationHistory::entriesChanged);
    history.append(" \n\t ", 100, kMorning);
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_FALSE(defaults.contains("tolvar.voice.history"));
    EXPECT_EQ(changed.count(), 0);

    // One more than the limit: number 1 falls off the end, which leaves 21 down to 2.
    for (int i = 1; i <= 21; ++i) {
        history.append(QStringLiteral("  ditado %1\n").arg(i), i * 1000, kMorning.addSecs(i));
    }
    ASSERT_EQ(history.entries().size(), 20);
    EXPECT_EQ(history.entries().first().text, "ditado 21");
    EXPECT_EQ(history.entries().last().text, "ditado 2");
    EXPECT_EQ(stored(defaults).size(), 20);

    DictationHistory again(defaults);
    EXPECT_EQ(again.entries(), history.entries());
}

TEST(DictationHistory, DatesAreSecondsSinceTwoThousandOne)
{
    MemoryDefaults defaults;
    DictationHistory history(defaults);
    // One minute and 500 ms after the start of 2001 in UTC, hence 60 + 0.5 = 60.5 below.
    history.append("olá", 1500, QDateTime(QDate(2001, 1, 1), QTime(0, 1, 0, 500), Qt::UTC));
    const QJsonObject entry = stored(defaults).first().toObject();
    EXPECT_EQ(entry.value("date").toDouble(), 60.5);
    EXPECT_EQ(entry.value("durationMs").toInteger(), 1500);
    EXPECT_EQ(entry.value("text").toString(), "olá");
    EXPECT_EQ(QUuid::fromString(entry.value("id").toString()), history.entries().first().id);
    // QJsonObject returns its keys sorted, so the list is alphabetical, and a field added to the
    // format fails here.
    EXPECT_EQ(entry.keys(), (QStringList{"date", "durationMs", "id", "text"}));
}

TEST(DictationHistory, AnUndecodableListLoadsEmptyAndIsReplacedByTheNextAppend)
{
    const QString good = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"a","date":1.5,"durationMs":10})";
    struct Case {
        const char *name;
        QString json;
        qsizetype loaded;
    };
    // Decoding is all or nothing: in the second case the first element is good, yet the bad one
    // after it brings the count to 0.
    const Case cases[] = {
        {"a whole list", "[" + good + "]", 1},
        {"an element without durationMs", "[" + good + R"(,{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"b","date":2})" + "]", 0},
        {"a fractional duration", R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"a","date":1,"durationMs":1.5}])", 0},
        {"an id that is no UUID", R"([{"id":"x","text":"a","date":1,"durationMs":1}])", 0},
        {"not JSON", "{{", 0},
    };
    for (const Case &c : cases) {
        MemoryDefaults defaults;
        defaults.setString("tolvar.voice.history", c.json);
        DictationHistory history(defaults);
        EXPECT_EQ(history.entries().size(), c.loaded) << c.name;
        // Loading leaves the stored text as it was, even an unreadable one; the append below is
        // what replaces it.
        EXPECT_EQ(defaults.stringValue("tolvar.voice.history"), c.json) << c.name;
        history.append("novo", 1, kMorning);
        EXPECT_EQ(stored(defaults).size(), c.loaded + 1) << c.name;
    }
}

TEST(DictationHistory, AnotherUsersSignInEmptiesItTheSameUsersKeepsIt)
{
    MemoryDefaults defaults;
    {
        DictationHistory history(defaults);
        // A list from before owners were kept goes to the first user.
        history.append("antes", 1, kMorning);
        history.useUser("ana");
        history.append("da Ana", 1, kMorning);
        EXPECT_EQ(history.entries().size(), 2);
    }
    DictationHistory history(defaults);
    QSignalSpy changed(&history, &DictationHistory::entriesChanged);
    // This instance was never told about ana, so the owner has to come back from the defaults.
    history.useUser("ana");
    EXPECT_EQ(history.entries().size(), 2);
    EXPECT_EQ(changed.count(), 0);

    history.useUser("bruno");
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    // The key itself is gone, not left holding an empty list.
    EXPECT_FALSE(defaults.contains("tolvar.voice.history"));
    EXPECT_TRUE(DictationHistory(defaults).entries().isEmpty());
}
