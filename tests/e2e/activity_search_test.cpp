// The activity feed and the content search against the stand-in service.

#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "library/activity_feed.h"
#include "library/activity_text.h"
#include "library/content_search.h"
#include "platform/date_texts.h"
#include "support/manual_clock.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

class ActivitySearch : public ::testing::Test {
protected:
    // Runs before each test. A failed assertion here returns before the null service is
    // dereferenced, and gtest then skips the test body.
    void SetUp() override
    {
        service = LocalService::start();
        ASSERT_TRUE(service);
        ana = clientFor(*service, QString::fromLatin1(kAnaToken));
        bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
    }

    // A sticky of Ana's titled `title`.
    QString sticky(const QString &id, const QString &title)
    {
        awaited(ana->createNote(newNote(id, title)));
        return id;
    }

    // Declared before the clients, so it is destroyed after them.
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> ana;
    std::shared_ptr<APIClient> bruno;
};

TEST_F(ActivitySearch, AnotherUsersEditAppearsInThatStickysActivity)
{
    const QString id = sticky(QStringLiteral("act-1"), QStringLiteral("Plano *Q3*"));
    // Bruno can change the title only once he is invited and has accepted, so each step is awaited
    // before the next.
    awaited(ana->invite(id, QString::fromLatin1(kBrunoEmail)));
    awaited(bruno->answerInvite(InviteKind::note, id, true));
    awaited(bruno->setTitle(id, QStringLiteral("Plano do_Q3")));

    ActivityFeed feed(ana);
    awaited(feed.show(ActivityTarget::note(id)));
    // The creation and the title change. The invitation and its answer add no events of their own
    // to this log.
    ASSERT_EQ(feed.items().size(), 2);
    const ActivityItem &edit = feed.items().at(0);
    EXPECT_EQ(edit.kind, ActivityItem::Kind::edited);
    EXPECT_EQ(edit.actor.id, QString::fromLatin1(kBrunoId));
    EXPECT_FALSE(edit.actor.isSelf);
    EXPECT_EQ(target(edit), TabItem::sticky(id));
    const ActivityItem &created = feed.items().at(1);
    EXPECT_EQ(created.kind, ActivityItem::Kind::created);
    EXPECT_TRUE(created.actor.isSelf);
    // Not strictly greater, because two quick events may carry the same time.
    EXPECT_GE(edit.at, created.at);
    EXPECT_FALSE(feed.next());

    // The sentence splits into the bold name and one plain run. The underscore in the title must
    // come through as a letter of the text and not start a run of its own.
    const auto runs = ActivityText::runs(
        ActivityText::sentence(edit, {}, *DateTexts::live(), QLocale(QLocale::Portuguese, QLocale::Brazil)));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].text, edit.actor.name);
    EXPECT_EQ(runs[1].text, QStringLiteral(" fez edições em Plano do_Q3"));

    // Bruno sees the same log with his own edit marked as his.
    ActivityFeed brunos(bruno);
    // isSelf depends on whose client reads the log, so the same two events now have it the other
    // way round.
    awaited(brunos.show(ActivityTarget::note(id)));
    ASSERT_EQ(brunos.items().size(), 2);
    EXPECT_TRUE(brunos.items().at(0).actor.isSelf);
    EXPECT_FALSE(brunos.items().at(1).actor.isSelf);
}

TEST_F(ActivitySearch, PagesFollowTheCursorToTheOldestEvent)
{
    const QString id = sticky(QStringLiteral("act-2"), QStringLiteral("Diário"));
    // With the creation this makes kPageSize + 6 events: one full page and a second one of 6, so a
    // single loadMore() must reach the end.
    constexpr int kEdits = ActivityFeed::kPageSize + 5;
    for (int i = 0; i < kEdits; ++i) {
        awaited(ana->setTitle(id, QStringLiteral("Diário %1").arg(i)));
    }
    ActivityFeed feed(ana);
    awaited(feed.show(ActivityTarget::note(id)));
    EXPECT_EQ(feed.items().size(), ActivityFeed::kPageSize);
    ASSERT_TRUE(feed.next());
    awaited(feed.loadMore());
    ASSERT_EQ(feed.items().size(), kEdits + 1);
    EXPECT_FALSE(feed.next());
    QSet<QString> seen;
    for (qsizetype i = 0; i < feed.items().size(); ++i) {
        // A set drops repeats, so its final size equals the list's only if no event was delivered
        // on both pages.
        seen.insert(feed.items().at(i).id);
        if (i > 0) {
            EXPECT_LE(feed.items().at(i).at, feed.items().at(i - 1).at);
        }
    }
    EXPECT_EQ(seen.size(), kEdits + 1);
    EXPECT_EQ(feed.items().last().kind, ActivityItem::Kind::created);

    // A newer edit comes in above on the next refresh; the pages below stay.
    service->setContent(id, QStringLiteral("Diário\nnova"));
    awaited(feed.refresh());
    EXPECT_EQ(feed.items().size(), kEdits + 2);
    // The refresh fetches from the top again, yet must not bring back a cursor once the oldest
    // event has been loaded.
    EXPECT_FALSE(feed.next());
}

TEST_F(ActivitySearch, AnUnknownOrUnseenTargetIsUnavailable)
{
    const QString id = sticky(QStringLiteral("act-3"), QStringLiteral("Só da Ana"));
    // Bruno was never invited, so a note that exists must look to him just like the folder below,
    // which does not.
    ActivityFeed feed(bruno);
    awaited(feed.show(ActivityTarget::note(id)));
    EXPECT_TRUE(feed.unavailable());
    awaited(feed.show(ActivityTarget::folder(QStringLiteral("nenhum"))));
    EXPECT_TRUE(feed.unavailable());
    EXPECT_TRUE(feed.items().isEmpty());
}

TEST_F(ActivitySearch, PlanoScopedToAProjectMarksTheRightLettersAfterAnEmoji)
{
    const Project project = awaited(ana->createProject(QStringLiteral("Time")));
    const QString inside = sticky(QStringLiteral("srch-1"), QStringLiteral("Q3"));
    service->setContent(inside, QStringLiteral("Q3\n😀 o Plano do plano"));
    awaited(ana->putNoteProject(inside, project.id));
    // Matches the word but is not in the project, so it would turn up as a second result if the
    // scope were ignored.
    const QString outside = sticky(QStringLiteral("srch-2"), QStringLiteral("plano geral"));

    auto clock = std::make_shared<test::ManualClock>();
    auto client = std::make_shared<SearchClient>(ana);
    ContentSearch search(client, clock);
    search.update(QStringLiteral(" plano "), SearchScope::folder(project.id));
    // The manual clock does not move by itself, so the debounce has to be stepped over before the
    // search can give results.
    clock->advance(ContentSearch::kDebounce);
    ASSERT_TRUE(waitUntil([&] { return !search.searching(); }, 10000));
    ASSERT_EQ(search.results().size(), 1);
    const SearchResult &hit = search.results().at(0);
    EXPECT_EQ(hit.noteId, inside);
    EXPECT_EQ(hit.folder->id, project.id);
    EXPECT_EQ(item(hit), TabItem::sticky(inside));
    // The emoji takes two UTF-16 units in a QString, so "Plano" starts at index 5 but is the fifth
    // character, at offset 4 in code points. Using 4 as the index would mark " Plan" instead. Both
    // spellings are marked, as case does not count.
    EXPECT_EQ(hit.snippetParts(), (QList<SnippetPart>{{QStringLiteral("😀 o "), false},
                                                      {QStringLiteral("Plano"), true},
                                                      {QStringLiteral(" do "), false},
                                                      {QStringLiteral("plano"), true}}));

    // Everywhere, both stickies; "+" reaches the service as a plus sign.
    const auto everywhere = awaited(client->results(QStringLiteral("plano"), SearchScope::all()));
    EXPECT_EQ(everywhere.size(), 2);
    const QString cpp = sticky(QStringLiteral("srch-3"), QStringLiteral("Notas de C++"));
    // The decoy: an unescaped "+" in a query string is commonly read as a space, which would turn
    // "C++" into "C" and two spaces and find this sticky instead.
    sticky(QStringLiteral("srch-4"), QStringLiteral("C  e mais"));
    const auto plus = awaited(client->results(QStringLiteral("C++"), SearchScope::all()));
    ASSERT_EQ(plus.size(), 1);
    EXPECT_EQ(plus.at(0).noteId, cpp);
    // Part 0 is the plain text before the match, "Notas de ".
    EXPECT_EQ(plus.at(0).snippetParts().at(1), (SnippetPart{QStringLiteral("C++"), true}));
}

} // namespace
} // namespace vx::e2e
