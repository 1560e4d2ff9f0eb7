/*
 * Checks how activity items become day sections and Markdown sentences, and how those sentences
 * are read back as bold and plain runs. The current time, time zone, language and date texts are
 * passed in, so the results do not hang on the clock or settings of the machine. Sentences escape
 * the values they contain and the run reader undoes that, so the two must agree on the same
 * characters; the last test joins them to prove it.
 */
#include "library/activity_groups.h"
#include "library/activity_text.h"

#include "support/fixed_date_texts.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Three hours behind UTC on the dates used here, so late evenings fall on the next UTC day and a
// mix-up of zones shows.
const QTimeZone kZone("America/Sao_Paulo");
const QLocale kPortuguese(QLocale::Portuguese, QLocale::Brazil);

// Reads the time as a clock in kZone would show it. 23:59 on 14 March is 02:59 UTC on the 15th, so
// sections cut by UTC days would put it on the wrong day.
qint64 at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), kZone).toMSecsSinceEpoch();
}

ActivityItem event(const QString &id, qint64 when)
{
    ActivityItem item;
    item.id = id;
    item.actor = {"u2", "Ana", std::nullopt, false};
    item.at = when;
    return item;
}

// A group with its items reduced to ids. The defaulted comparison lets whole lists of sections be
// checked at once.
struct Section {
    QString label;
    std::optional<QString> relative;
    bool isToday;
    QStringList ids;
    bool operator==(const Section &) const = default;
};

// Keeps one entry per group, in the order given, so a day that appears twice stays visible as two
// sections.
std::vector<Section> sections(const QList<ActivityGroup> &groups)
{
    std::vector<Section> result;
    for (const auto &group : groups) {
        QStringList ids;
        for (const auto &item : group.items) {
            ids.append(item.id);
        }
        result.push_back({group.label, group.relative, group.isToday, ids});
    }
    return result;
}

TEST(ActivityGroups, ConsecutiveItemsOfOneDayShareASection)
{
    // Rows are read as of 10:00 on 15 March. An item of the 20th still counts as today, and one of
    // the 12th is 15 - 12 = 3 days old and gets the relative text, which today and yesterday go
    // without. Only neighbouring items are joined, so a day that returns after another opens a new
    // section.
    const QDateTime now(QDate(2026, 3, 15), QTime(10, 0), kZone);
    const test::FixedDateTexts texts;
    const struct {
        const char *name;
        QList<ActivityItem> items;
        std::vector<Section> expected;
    } cases[] = {
        {"just after and just before midnight",
         {event("a", at(2026, 3, 15, 0, 1)), event("b", at(2026, 3, 14, 23, 59))},
         {{"HOJE", std::nullopt, true, {"a"}}, {"ONTEM", std::nullopt, false, {"b"}}}},
        {"the future is today", {event("f", at(2026, 3, 20, 9, 0))}, {{"HOJE", std::nullopt, true, {"f"}}}},
        {"three days ago", {event("t", at(2026, 3, 12, 18, 0)), event("u", at(2026, 3, 12, 8, 0))},
         {{"12 DE MAR.", QString("há 3 dias"), false, {"t", "u"}}}},
        {"a day that comes back starts another section",
         {event("a", at(2026, 3, 15, 9, 0)), event("b", at(2026, 3, 14, 9, 0)), event("c", at(2026, 3, 15, 8, 0))},
         {{"HOJE", std::nullopt, true, {"a"}}, {"ONTEM", std::nullopt, false, {"b"}},
          {"HOJE", std::nullopt, true, {"c"}}}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sections(ActivityGroups::make(c.items, now, kZone, kPortuguese, texts)), c.expected) << c.name;
    }
}

TEST(ActivityGroups, DaysFollowTheGivenTimeZone)
{
    // 02:00 UTC on the 15th is still the 14th in São Paulo.
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0), QTimeZone::utc());
    // That is 23:00 on the 14th in kZone, while now, 12:00 UTC, is 09:00 on the 15th there. The
    // same item and the same now therefore give today in one zone and yesterday in the other.
    const qint64 early = QDateTime(QDate(2026, 3, 15), QTime(2, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const test::FixedDateTexts texts;
    EXPECT_EQ(ActivityGroups::make({event("a", early)}, now, QTimeZone::utc(), kPortuguese, texts)[0].label, "HOJE");
    EXPECT_EQ(ActivityGroups::make({event("a", early)}, now, kZone, kPortuguese, texts)[0].label, "ONTEM");
}

TEST(ActivityText, EscapeGuardsExactlyTheTenMarkdownCharacters)
{
    // The input holds each of the ten characters once, its first being a single backslash written
    // as two. The raw string shows each with one backslash before it.
    EXPECT_EQ(ActivityText::escape(u"\\*_`[]~#<>"), R"(\\\*\_\`\[\]\~\#\<\>)");
    // Parentheses, dashes and characters outside ASCII pass through untouched, including the
    // emoji, which takes two UTF-16 units.
    EXPECT_EQ(ActivityText::escape(u"Plano do Q3 (v2) — ok! 😀"), "Plano do Q3 (v2) — ok! 😀");
}

// The title has an underscore so that each sentence naming it also shows the escaping. The project
// is there for the sentences that fall back on it.
ActivityItem withKind(ActivityItem::Kind kind)
{
    ActivityItem item = event("a", 0);
    item.kind = kind;
    item.note = ActivityItem::NoteRef{"n1", "T_1", "note", std::nullopt};
    item.folder = ActivityItem::FolderRef{"f1", "Time"};
    return item;
}

TEST(ActivityText, SentencesNameTheActorInBoldAndEscapeEveryValue)
{
    // Knows f2 only. The item's own project f1 is left out on purpose of the table, so its name
    // can come only from the item, and the star in "Casa*" shows that names found here are escaped
    // too.
    const auto folderName = [](const QString &id) -> std::optional<QString> {
        if (id == "f2") {
            return QString("Casa*");
        }
        return std::nullopt;
    };
    // Starts from an empty detail and lets the row set the one field it is about, leaving the
    // others at their defaults.
    const auto detail = [](auto change) {
        ActivityItem::Detail d;
        change(d);
        return d;
    };
    const struct {
        const char *name;
        ActivityItem item;
        QString expected;
    } cases[] = {
        {"created", withKind(ActivityItem::Kind::created), R"(**Ana** criou T\_1)"},
        {"deleted", withKind(ActivityItem::Kind::deleted), R"(**Ana** apagou T\_1)"},
        {"edited", withKind(ActivityItem::Kind::edited), R"(**Ana** fez edições em T\_1)"},
        {"unknown reads like an edit", withKind(ActivityItem::Kind::unknown), R"(**Ana** fez edições em T\_1)"},
        {"claude", withKind(ActivityItem::Kind::claude), R"(**Ana** editou T\_1)"},
        {"scribe", withKind(ActivityItem::Kind::scribe), R"(**Ana** arquivou a conversa em T\_1)"},
        {"joined", withKind(ActivityItem::Kind::joined), "**Ana** entrou no projeto"},
        {"self, a task done", [&] {
             auto item = withKind(ActivityItem::Kind::taskDone);
             // With isSelf set, the sentence says "Você" although the actor is still named Ana.
             item.actor.isSelf = true;
             item.detail = detail([](auto &d) { d.task = "a*b"; });
             return item;
         }(), R"(**Você** concluiu a\*b em T\_1)"},
        {"a title from the project without a note", [&] {
             auto item = withKind(ActivityItem::Kind::created);
             // Without a note, the project's name takes the place of the title and is escaped in
             // the same way.
             item.note.reset();
             item.folder->name = "P#1";
             return item;
         }(), R"(**Ana** criou P\#1)"},
        {"an actor name is escaped", [&] {
             auto item = withKind(ActivityItem::Kind::created);
             // The stars in the name are escaped, while the two pairs around it stay bare because
             // they are what makes it bold.
             item.actor.name = "**x**";
             return item;
         }(), R"(**\*\*x\*\*** criou T\_1)"},
        {"meeting under an hour", [&] {
             auto item = withKind(ActivityItem::Kind::meeting);
             // One millisecond short of an hour: the minutes are cut off at 59, not rounded up to
             // 60.
             item.detail = detail([](auto &d) { d.durationMs = 3'599'999; });
             return item;
         }(), R"(**Ana** fez uma reunião em T\_1 (59 min))"},
        {"meeting of an hour", [&] {
             auto item = withKind(ActivityItem::Kind::meeting);
             // 3,900,000 ms is 65 minutes, which is split into 1 h and 5 min.
             item.detail = detail([](auto &d) { d.durationMs = 3'900'000; });
             return item;
         }(), R"(**Ana** fez uma reunião em T\_1 (1 h 5 min))"},
        {"meeting without a length", withKind(ActivityItem::Kind::meeting), R"(**Ana** fez uma reunião em T\_1)"},
        {"filed into a known project", [&] {
             auto item = withKind(ActivityItem::Kind::filed);
             item.detail = detail([](auto &d) { d.toFolder = "f2"; });
             return item;
         }(), R"(**Ana** pôs T\_1 em Casa\*)"},
        {"filed into the item's own project", [&] {
             auto item = withKind(ActivityItem::Kind::filed);
             // The lookup does not know f1, so "Time" has to come from the item's own project.
             item.detail = detail([](auto &d) { d.toFolder = "f1"; });
             return item;
         }(), R"(**Ana** pôs T\_1 em Time)"},
        {"filed into an unknown project", [&] {
             auto item = withKind(ActivityItem::Kind::filed);
             item.detail = detail([](auto &d) { d.toFolder = "f9"; });
             return item;
         }(), R"(**Ana** pôs T\_1 em )"},
        {"taken out of a known project", [&] {
             auto item = withKind(ActivityItem::Kind::filed);
             // Only the project left is set, which turns the sentence from putting in to taking
             // out.
             item.detail = detail([](auto &d) { d.fromFolder = "f2"; });
             return item;
         }(), R"(**Ana** tirou T\_1 de Casa\*)"},
        {"taken out of an unknown project", [&] {
             auto item = withKind(ActivityItem::Kind::filed);
             // Neither the lookup nor the item knows f9; the name of the item's own project is
             // used instead.
             item.detail = detail([](auto &d) { d.fromFolder = "f9"; });
             return item;
         }(), R"(**Ana** tirou T\_1 de Time)"},
    };
    const test::FixedDateTexts texts;
    for (const auto &c : cases) {
        EXPECT_EQ(ActivityText::sentence(c.item, folderName, texts, kPortuguese), c.expected) << c.name;
    }
}

TEST(ActivityText, RunsReadBoldAndEscapesAndNothingElse)
{
    using Runs = QList<TextRun>;
    // Only closed pairs of double stars and backslash escapes have a meaning. An unclosed pair
    // stays as text, links and tags are left as written, and the backslash in "\q" remains because
    // q is not one of the escaped characters. Empty bold, as in "****", gives no run at all.
    const struct {
        const char *markdown;
        Runs expected;
    } cases[] = {
        {R"(**Ana** criou T\_1)", {{"Ana", true}, {" criou T_1", false}}},
        {R"(**\*\*x\*\*** criou)", {{"**x**", true}, {" criou", false}}},
        {R"(**Ana** pôs [link](http://x) em <b>)", {{"Ana", true}, {" pôs [link](http://x) em <b>", false}}},
        {"**sem fim", {{"**sem fim", false}}},
        {"a **b** c **d**", {{"a ", false}, {"b", true}, {" c ", false}, {"d", true}}},
        {R"(barra \\ e \q)", {{R"(barra \ e \q)", false}}},
        {"", {}},
        {"****", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ActivityText::runs(QString::fromUtf8(c.markdown)), c.expected) << c.markdown;
    }
}

TEST(ActivityText, EveryEscapedSentenceReadsBackAsItsValues)
{
    // Holds all ten escaped characters and a double star, which would end the bold name early if
    // it were left bare.
    const QString wild = R"(a*b_c`d[e]f~g#h<i>j\k**l)";
    ActivityItem item = withKind(ActivityItem::Kind::created);
    item.actor.name = wild;
    item.note->title = wild;
    const test::FixedDateTexts texts;
    const auto runs = ActivityText::runs(ActivityText::sentence(item, {}, texts, kPortuguese));
    // The verb and the title are both plain, so they come back as one run, with not a single
    // backslash added or lost.
    EXPECT_EQ(runs, (QList<TextRun>{{wild, true}, {" criou " + wild, false}}));
}

} // namespace
