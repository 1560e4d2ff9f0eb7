/*
 * Checks the main window's tab list as plain data, with no window involved: edits of the list,
 * removal inside one tab's history, the stored JSON, and what a launch makes of stored values. Two
 * of the table tests lean on Named, which maps short names to tab ids so that a whole tab list can
 * be compared as one line of text. In the operations test the same Named has to serve parsing, the
 * operation and the description, because it holds the ids that tie a letter to its tab. The launch
 * test skips the parsing and registers its fixed ids by hand before it describes the result.
 */
#include "mainwindow/main_tabs.h"

#include "support/memory_defaults.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace vx;

namespace {

// Tabs written as text, one tab per word: a name, "*" for the active tab,
// "=", the history as drag strings joined by ",", "@" and the position, as
// in "A=sticky:x@0 B*=sticky:x,board:y@1". Tabs the test did not name (new
// ones) read back as "N".
class Named {
public:
    // Creates the id on first use and returns the same one afterwards, so a case can reach a
    // parsed tab with n.id("B"). A name that the text never used gets an id no tab has; the
    // unknown id case asks for "Q" for that reason.
    QUuid id(const QString &name)
    {
        auto found = m_ids.find(name);
        if (found == m_ids.end()) {
            found = m_ids.emplace(name, QUuid::createUuid()).first;
        }
        return found->second;
    }

    // Binds a name to an id that already exists, for tabs that come out of stored JSON and not out
    // of parse.
    void name(const QString &name, const QUuid &id) { m_ids[name] = id; }

    // Cuts each word at its first "=" and the rest at its last "@". "B*=sticky:x,board:y@1"
    // becomes an active tab B with two entries at position 1. The text must be well formed: the
    // result of fromDragString is dereferenced without a check, and the position is taken as
    // written, even past the history.
    MainTabs parse(const QString &text)
    {
        MainTabs tabs;
        // Drops whatever a default MainTabs starts with, so the list holds just the tabs in the
        // text.
        tabs.tabs.clear();
        // A random id matches no tab. Text without a "*" therefore yields the dangling active id
        // that several cases need.
        tabs.activeId = QUuid::createUuid();
        for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype equals = word.indexOf(u'=');
            QString name = word.left(equals);
            // The star has to come off before id(name) is called; "B*" and "B" would otherwise be
            // two names with two ids, and the operation would miss the tab.
            const bool active = name.endsWith(u'*');
            if (active) {
                name.chop(1);
            }
            const QString rest = word.mid(equals + 1);
            // An empty tab is written "A*=@0": the rest is "@0", the part left of "@" is empty,
            // and SkipEmptyParts turns it into no entries instead of one blank entry.
            const qsizetype at = rest.lastIndexOf(u'@');
            MainTab tab{id(name), {}, rest.mid(at + 1).toLongLong()};
            for (const QString &drag : rest.left(at).split(u',', Qt::SkipEmptyParts)) {
                tab.history.append(*TabItem::fromDragString(drag));
            }
            if (active) {
                tabs.activeId = tab.id;
            }
            tabs.tabs.append(tab);
        }
        return tabs;
    }

    // Writes the tabs back in the form parse reads, so before and after compare as strings. The
    // star comes from comparing ids: an active id that names no tab shows as a line without any
    // star. The map runs from name to id, hence the search through it for each tab.
    QString describe(const MainTabs &tabs) const
    {
        QStringList words;
        for (const MainTab &tab : tabs.tabs) {
            QString name = QStringLiteral("N");
            for (const auto &[known, id] : m_ids) {
                if (id == tab.id) {
                    name = known;
                }
            }
            QStringList history;
            for (const TabItem &item : tab.history) {
                history.append(item.dragString());
            }
            words.append(name + (tab.id == tabs.activeId ? QStringLiteral("*") : QString()) + u'='
                         + history.join(u',') + u'@' + QString::number(tab.position));
        }
        return words.join(u' ');
    }

private:
    std::map<QString, QUuid> m_ids;
};

// Items the open and insert cases bring in. z is in no before string, so opening it over
// "sticky:x,sticky:y@0" has to add an entry.
const TabItem x = TabItem::sticky("x");
const TabItem z = TabItem::sticky("z");

} // namespace

// Runs one operation per case and compares order, active tab, histories and positions in a single
// string, plus the returned value. Opening z on "A*=sticky:x,sticky:y@0" keeps x at 0, drops y and
// puts z at 1, which reads "A*=sticky:x,sticky:z@1".
TEST(MainTabs, OperationsFollowTheTabRules)
{
    using Op = std::function<std::optional<QString>(MainTabs &, Named &)>;
    // Adapts operations without a result to Op. The nullopt it returns equals the returned member
    // that those rows leave out. The tearOff rows do without it, since their result is what they
    // test.
    const auto does = [](std::function<void(MainTabs &, Named &)> change) -> Op {
        return [change](MainTabs &tabs, Named &named) {
            change(tabs, named);
            return std::nullopt;
        };
    };
    struct Case {
        const char *what;
        QString before;
        Op operation;
        QString after;
        std::optional<QString> returned;
    };
    // Has no star, so its active id names no tab.
    const QString three = QStringLiteral("A=sticky:a@0 B=sticky:b@0 C=sticky:c@0");
    // Closing the active tab at index i activates the tab that now stands at i, or the last one if
    // none does; with a dangling active id the closed tab's index decides in the same way. The
    // second argument of move is the final index: move(0, 2) on A B C gives B C A. An insert index
    // is brought into range, while a move index out of range cancels the move.
    const Case cases[] = {
        {"closing the only tab leaves a new empty one, active", "A*=sticky:x@0",
         does([](auto &t, auto &n) { t.close(n.id("A")); }), "N*=@0"},
        {"closing the active middle tab activates its right neighbour",
         "A=sticky:a@0 B*=sticky:b@0 C=sticky:c@0", does([](auto &t, auto &n) { t.close(n.id("B")); }),
         "A=sticky:a@0 C*=sticky:c@0"},
        {"closing the active last tab activates the new last", "A=sticky:a@0 B=sticky:b@0 C*=sticky:c@0",
         does([](auto &t, auto &n) { t.close(n.id("C")); }), "A=sticky:a@0 B*=sticky:b@0"},
        {"closing an inactive tab keeps the active one", "A*=sticky:a@0 B=sticky:b@0 C=sticky:c@0",
         does([](auto &t, auto &n) { t.close(n.id("C")); }), "A*=sticky:a@0 B=sticky:b@0"},
        {"closing an unknown id changes nothing", "A*=sticky:a@0 B=sticky:b@0",
         does([](auto &t, auto &n) { t.close(n.id("Q")); }), "A*=sticky:a@0 B=sticky:b@0"},
        {"closing with a dangling active id activates the closed tab's place", three,
         does([](auto &t, auto &n) { t.close(n.id("A")); }), "B*=sticky:b@0 C=sticky:c@0"},
        {"opening the current item again adds no entry", "A*=sticky:x@0",
         does([](auto &t, auto &) { t.open(x, false); }), "A*=sticky:x@0"},
        {"opening after going back drops the forward entries", "A*=sticky:x,sticky:y@0",
         does([](auto &t, auto &) { t.open(z, false); }), "A*=sticky:x,sticky:z@1"},
        {"an empty tab navigates to [item]", "A*=@0", does([](auto &t, auto &) { t.open(x, false); }),
         "A*=sticky:x@0"},
        {"a new tab goes right after the active one", "A=sticky:a@0 B*=sticky:b@0 C=sticky:c@0",
         does([](auto &t, auto &) { t.open(x, true); }), "A=sticky:a@0 B=sticky:b@0 N*=sticky:x@0 C=sticky:c@0"},
        {"a new tab with a dangling active id goes after the first", "A=sticky:a@0 B=sticky:b@0",
         does([](auto &t, auto &) { t.open(x, true); }), "A=sticky:a@0 N*=sticky:x@0 B=sticky:b@0"},
        {"an item already shown elsewhere gets a second tab", "A*=sticky:x@0",
         does([](auto &t, auto &) { t.open(x, true); }), "A=sticky:x@0 N*=sticky:x@0"},
        {"without a new tab a dangling active id navigates the first tab", "A=sticky:a@0 B=sticky:b@0",
         does([](auto &t, auto &) { t.open(x, false); }), "A=sticky:a,sticky:x@1 B=sticky:b@0"},
        {"inserting below 0 inserts first", three, does([](auto &t, auto &) { t.insert(x, -3); }),
         "N*=sticky:x@0 A=sticky:a@0 B=sticky:b@0 C=sticky:c@0"},
        {"inserting past the end appends", three, does([](auto &t, auto &) { t.insert(x, 99); }),
         "A=sticky:a@0 B=sticky:b@0 C=sticky:c@0 N*=sticky:x@0"},
        {"move 0 to 2", "A*=sticky:a@0 B=sticky:b@0 C=sticky:c@0", does([](auto &t, auto &) { t.move(0, 2); }),
         "B=sticky:b@0 C=sticky:c@0 A*=sticky:a@0"},
        {"move 2 to 0", "A*=sticky:a@0 B=sticky:b@0 C=sticky:c@0", does([](auto &t, auto &) { t.move(2, 0); }),
         "C=sticky:c@0 A*=sticky:a@0 B=sticky:b@0"},
        {"move to an index past the tabs does nothing", "A*=sticky:a@0 B=sticky:b@0 C=sticky:c@0",
         does([](auto &t, auto &) { t.move(1, 3); }), "A*=sticky:a@0 B=sticky:b@0 C=sticky:c@0"},
        {"next from the last tab wraps to the first", "A=sticky:a@0 B=sticky:b@0 C*=sticky:c@0",
         does([](auto &t, auto &) { t.selectNext(); }), "A*=sticky:a@0 B=sticky:b@0 C=sticky:c@0"},
        {"previous from the first tab wraps to the last", "A*=sticky:a@0 B=sticky:b@0 C=sticky:c@0",
         does([](auto &t, auto &) { t.selectPrevious(); }), "A=sticky:a@0 B=sticky:b@0 C*=sticky:c@0"},
        {"next with one tab changes nothing", "A*=sticky:a@0", does([](auto &t, auto &) { t.selectNext(); }),
         "A*=sticky:a@0"},
        {"back at the first entry does nothing", "A*=sticky:x,sticky:y@0", does([](auto &t, auto &) { t.back(); }),
         "A*=sticky:x,sticky:y@0"},
        {"back moves one entry", "A*=sticky:x,sticky:y@1", does([](auto &t, auto &) { t.back(); }),
         "A*=sticky:x,sticky:y@0"},
        {"forward at the last entry does nothing", "A*=sticky:x,sticky:y@1",
         does([](auto &t, auto &) { t.forward(); }), "A*=sticky:x,sticky:y@1"},
        {"back in an empty tab does nothing", "A*=@0", does([](auto &t, auto &) { t.back(); }), "A*=@0"},
        {"tearing off a sticky tab closes it and gives the sticky", "A=sticky:a@0 B*=board:b,sticky:s@1",
         [](MainTabs &t, Named &n) { return t.tearOff(n.id("B")); }, "A*=sticky:a@0", QStringLiteral("s")},
        {"a board tab is not torn off", "A*=sticky:a@0 B=board:b@0",
         [](MainTabs &t, Named &n) { return t.tearOff(n.id("B")); }, "A*=sticky:a@0 B=board:b@0"},
        {"a project tab is not torn off", "A*=project:p@0 B=board:b@0",
         [](MainTabs &t, Named &n) { return t.tearOff(n.id("A")); }, "A*=project:p@0 B=board:b@0"},
        {"an empty tab is not torn off", "A*=@0 B=board:b@0",
         [](MainTabs &t, Named &n) { return t.tearOff(n.id("A")); }, "A*=@0 B=board:b@0"},
    };
    for (const Case &c : cases) {
        Named named;
        MainTabs tabs = named.parse(c.before);
        const auto returned = c.operation(tabs, named);
        EXPECT_EQ(named.describe(tabs), c.after) << c.what;
        EXPECT_EQ(returned, c.returned) << c.what;
        // The list may not become empty, not even after its single tab was closed.
        EXPECT_FALSE(tabs.tabs.isEmpty()) << c.what;
    }
}

// Starts from a default MainTabs, not from parsed text, so it also depends on the initial activeId
// naming the tab there. The replacement needs its own id, or state kept under the closed tab's id
// would pass to it.
TEST(MainTabs, ClosingTheOnlyTabGivesANewId)
{
    MainTabs tabs;
    const QUuid first = tabs.activeId;
    tabs.close(first);
    ASSERT_EQ(tabs.tabs.size(), 1);
    EXPECT_NE(tabs.tabs.first().id, first);
    EXPECT_EQ(tabs.activeId, tabs.tabs.first().id);
}

TEST(MainTab, RemoveKeepsTheTabOnTheNearestSurvivor)
{
    struct Case {
        // Bare sticky ids joined by ","; an empty string is a history without entries.
        QString history;
        qint64 position;
        TabItem removed;
        QString expected;
        qint64 expectedPosition;
    };
    // The tab stays on its entry if that survives, otherwise it falls back to the survivor before
    // it, or to the one after when none comes before. Equal neighbours left by the removal merge:
    // "a,b,a,c,a" at 3 loses b, the first two a's become one, and c moves from 3 to 1. A position
    // past the end, such as 5 in "a,b", ends inside the history.
    const Case cases[] = {
        {"a,b,a", 2, TabItem::sticky("b"), "a", 0},
        {"b", 0, TabItem::sticky("b"), "", 0},
        {"a,b", 1, TabItem::sticky("c"), "a,b", 1},
        {"a,b,c", 1, TabItem::sticky("b"), "a,c", 0},
        {"a,b,c", 2, TabItem::sticky("b"), "a,c", 1},
        {"b,a", 0, TabItem::sticky("b"), "a", 0},
        {"a,b,a,c,a", 3, TabItem::sticky("b"), "a,c,a", 1},
        {"a,c,a", 1, TabItem::sticky("b"), "a,c,a", 1},
        {"a,b", 5, TabItem::sticky("b"), "a", 0},
    };
    for (const Case &c : cases) {
        MainTab tab{QUuid::createUuid(), {}, c.position};
        for (const QString &id : c.history.split(u',', Qt::SkipEmptyParts)) {
            tab.history.append(TabItem::sticky(id));
        }
        tab.remove(c.removed);
        QStringList ids;
        for (const TabItem &item : tab.history) {
            ids.append(item.id);
        }
        EXPECT_EQ(ids.join(u','), c.expected) << c.history.toStdString() << " @" << c.position;
        EXPECT_EQ(tab.position, c.expectedPosition) << c.history.toStdString() << " @" << c.position;
    }
}

TEST(MainTabs, WritesTheStoredFormExactly)
{
    // Given in lower case to show that the stored form is upper case and has no braces.
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2a90-1b2c-4d3e-9f00-aabbccddeeff"));
    MainTabs tabs;
    tabs.tabs = {MainTab{id, {TabItem::project("P"), TabItem::sticky("S")}, 1}};
    tabs.activeId = id;
    // Compares bytes, so member order counts as well. QJsonObject sorts its members by name and
    // would put activeId before tabs.
    EXPECT_EQ(tabs.toJson(), QByteArray(R"({"tabs":[{"id":"6F1C2A90-1B2C-4D3E-9F00-AABBCCDDEEFF","history":)"
                                        R"([{"project":{"_0":"P"}},{"sticky":{"_0":"S"}}],"position":1}],)"
                                        R"("activeId":"6F1C2A90-1B2C-4D3E-9F00-AABBCCDDEEFF"})"));
    EXPECT_EQ(MainTabs::decode(tabs.toJson()), tabs);
}

TEST(MainTabs, LaunchAcceptsOnlyTabsThatShowSomething)
{
    // Both ids begin with hex letters, so toLower really changes the text in the lower-case row.
    const QString a = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
    const QString b = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");
    // History and position go in as raw JSON text, which lets a case place unreadable entries
    // among good ones.
    const auto tab = [](const QString &id, const QString &history, const QString &position) {
        return QStringLiteral(R"({"id":"%1","history":[%2],"position":%3})").arg(id, history, position);
    };
    // The stored value is a string containing JSON, not a JSON object.
    const auto stored = [](const QString &tabs, const QString &active) {
        return QJsonValue(QStringLiteral(R"({"tabs":[%1],"activeId":"%2"})").arg(tabs, active));
    };
    const QString s1 = QStringLiteral(R"({"sticky":{"_0":"s1"}})");
    const QString s2 = QStringLiteral(R"({"sticky":{"_0":"s2"}})");
    struct Case {
        const char *what;
        std::optional<QJsonValue> value;
        QString expected;
    };
    // Damage to one entry or tab drops just that part, while damage to the whole, such as a
    // missing or malformed active id, falls back to one new tab on the home item. With s1, an
    // unknown entry and s2, position 1 stood on the dropped entry and becomes 0, while position 2
    // stood on s2 and follows it to 1. Position 5 in two entries becomes 0, not the last index. A
    // valid active id that names no tab activates the first.
    const Case cases[] = {
        {"nothing stored", std::nullopt, "N*=sticky:home@0"},
        {"a value that is not text", QJsonValue(true), "N*=sticky:home@0"},
        {"text that is not JSON", QJsonValue("{\"tabs\":"), "N*=sticky:home@0"},
        {"an unknown case between two stickies",
         stored(tab(a, s1 + R"(,{"zzz":{"_0":"q"}},)" + s2, "1"), a), "A*=sticky:s1,sticky:s2@0"},
        {"a position on the entry after an unknown one", stored(tab(a, s1 + R"(,{"zzz":{"_0":"q"}},)" + s2, "2"), a),
         "A*=sticky:s1,sticky:s2@1"},
        {"a tab whose whole history is unreadable is dropped",
         stored(tab(a, R"({"zzz":{"_0":"q"}})", "0") + "," + tab(b, s2, "0"), b), "B*=sticky:s2@0"},
        {"an active id that names no tab", stored(tab(a, s1, "0") + "," + tab(b, s2, "0"),
                                                  "CCCCCCCC-0000-4000-8000-000000000003"),
         "A*=sticky:s1@0 B=sticky:s2@0"},
        {"every tab empty", stored(tab(a, "", "0") + "," + tab(b, "", "0"), a), "N*=sticky:home@0"},
        {"no active id", QJsonValue(QStringLiteral(R"({"tabs":[%1]})").arg(tab(a, s1, "0"))), "N*=sticky:home@0"},
        {"an active id that is not a UUID", stored(tab(a, s1, "0"), "tab-1"), "N*=sticky:home@0"},
        {"lower-case ids", stored(tab(a.toLower(), s1, "0"), a.toLower()), "A*=sticky:s1@0"},
        {"a position past the history", stored(tab(a, s1 + "," + s2, "5"), a), "A*=sticky:s1,sticky:s2@0"},
        {"a tab without a position is dropped",
         stored(R"({"id":")" + b + R"(","history":[)" + s2 + "]}," + tab(a, s1, "0"), a), "A*=sticky:s1@0"},
        {"an entry naming two cases is dropped",
         stored(tab(a, s1 + R"(,{"board":{"_0":"b"},"sticky":{"_0":"s"}})", "0"), a), "A*=sticky:s1@0"},
        {"members beside the case are ignored",
         stored(tab(a, R"({"sticky":{"_0":"s","x":1},"note":2})", "0"), a), "A*=sticky:s@0"},
        {"an entry that is not an object is dropped", stored(tab(a, R"("sticky:s",)" + s1, "1"), a),
         "A*=sticky:s1@0"},
    };
    for (const Case &c : cases) {
        test::MemoryDefaults defaults;
        if (c.value) {
            defaults.setValue(MainTabs::kDefaultsKey, *c.value);
        }
        Named named;
        // Registered so that the stored tabs read back as A and B; the fallback tab has an id of
        // its own and reads as "N".
        named.name("A", QUuid::fromString(a));
        named.name("B", QUuid::fromString(b));
        const MainTabs launched = MainTabs::launch(defaults, TabItem::sticky("home"));
        EXPECT_EQ(named.describe(launched), c.expected) << c.what;
        // A value that launch could not read must still be in the defaults afterwards.
        EXPECT_EQ(defaults.value(MainTabs::kDefaultsKey), c.value) << c.what << ": launching writes nothing";
    }
}
