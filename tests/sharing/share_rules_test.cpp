/*
 * Checks the rules behind the share sheet as plain functions, with no host, clock or window: which
 * text is an address, who is suggested as a recent collaborator and in what order, and how an
 * avatar gets its colour and photo. The recents tests build notes in memory, pass them with the
 * current note, the user's id, a query and a limit, and mostly compare just the resulting
 * addresses, since their order is the point.
 */
#include "sharing/share_rules.h"

#include "fake_share_host.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::member;

TEST(ShareEmailRule, AcceptsOnlyAWholeAddress)
{
    struct Case {
        const char *name;
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {"no at sign", QStringLiteral("ana.example.com"), false},
        {"two at signs", QStringLiteral("ana@b@c.com"), false},
        {"inner space", QStringLiteral("ana souza@x.com"), false},
        {"inner no-break space", QStringLiteral("ana\u00A0souza@x.com"), false},
        {"full stop last", QStringLiteral("a@b."), false},
        {"two full stops, the second last", QStringLiteral("a@b.c."), true},
        {"shortest", QStringLiteral("a@b.c"), true},
        {"no full stop after the at sign", QStringLiteral("a.b@c"), false},
        {"surrounding space is not trimmed", QStringLiteral(" a@b.c"), false},
        {"slash and query marks", QStringLiteral("a/b?c#d@x.io"), true},
        {"empty", QString(), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShareSheet::isValidEmail(c.text), c.valid) << c.name;
    }
}

Note noteWith(const QString &id, QList<Member> members, QStringList invites = {})
{
    Note note;
    note.id = id;
    note.members = std::move(members);
    note.invites = std::move(invites);
    return note;
}

QStringList emails(const QList<ShareSheet::Recent> &recents)
{
    QStringList out;
    for (const auto &recent : recents) {
        out << recent.email;
    }
    return out;
}

TEST(ShareRecents, RankByCountThenFirstMet)
{
    const auto carla = member("u-c", "Carla", "carla@x.io");
    const auto davi = member("u-d", "Davi", "davi@x.io");
    const auto eva = member("u-e", "Eva", "eva@x.io");
    // Carla is in three notes, Eva in two and Davi in one, so Davi comes last although the first
    // note lists him first.
    const QList<Note> notes{noteWith("n1", {davi, eva}), noteWith("n2", {carla}), noteWith("n3", {carla, eva}),
                            noteWith("n4", {carla})};
    EXPECT_EQ(emails(ShareSheet::recents(notes, std::nullopt, std::nullopt, {}, 10)),
              (QStringList{"carla@x.io", "eva@x.io", "davi@x.io"}));
}

TEST(ShareRecents, MergesLetterCasesKeepingTheFirstSpelling)
{
    // The two Anas have different user ids but the same address apart from letter case, so they
    // count as one person met twice. The spelling, name, photo and id all come from the first
    // note.
    const QList<Note> notes{noteWith("n1", {member("u-1", "Ana A", "Ana@X.io", "editor", QStringLiteral("https://a/1.png"))}),
                            noteWith("n2", {member("u-2", "Ana B", "ana@x.io")}),
                            noteWith("n3", {member("u-3", "Bia", "bia@x.io")})};
    const auto found = ShareSheet::recents(notes, std::nullopt, std::nullopt, {}, 10);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0), (ShareSheet::Recent{"Ana@X.io", QStringLiteral("Ana A"), QStringLiteral("https://a/1.png"),
                                               QStringLiteral("u-1")}));
    EXPECT_EQ(found.at(1).email, "bia@x.io");
}

TEST(ShareRecents, LeavesOutThePeopleOfTheSharedStickyAndMe)
{
    const Note current = noteWith("cur", {member("u-me", "Eu", "me@x.io", "owner"), member("u-m", "Mara", "mara@x.io")},
                                  {"Invited@x.io"});
    // Without a current note, Mara leads with two notes. Ivo is listed in the spelling of his
    // membership, although the invitation in the other spelling is met first.
    const QList<Note> notes{current,
                            noteWith("n1", {member("u-me", "Eu", "ME@x.io"), member("u-m2", "Mara", "MARA@x.io"),
                                            member("u-i", "Ivo", "invited@X.io"), member("u-o", "Olga", "olga@x.io")})};
    EXPECT_EQ(emails(ShareSheet::recents(notes, current, QStringLiteral("u-me"), {}, 10)), (QStringList{"olga@x.io"}));
    // Without a current note nothing is excluded but me, found by id.
    EXPECT_EQ(emails(ShareSheet::recents(notes, std::nullopt, QStringLiteral("u-me"), {}, 10)),
              (QStringList{"mara@x.io", "invited@X.io", "olga@x.io"}));
    // Without me the user is listed.
    EXPECT_EQ(emails(ShareSheet::recents(notes, std::nullopt, std::nullopt, {}, 10)),
              (QStringList{"me@x.io", "mara@x.io", "invited@X.io", "olga@x.io"}));
}

TEST(ShareRecents, PendingOnlyAddressesComeAfterEveryMember)
{
    // Zeca is invited in two notes and still follows Bia, who is in one: membership outranks the
    // count. Ana, both member and invited, is listed once, as a member.
    const QList<Note> notes{noteWith("n1", {member("u-a", "Ana", "ana@x.io")}, {"zeca@x.io", "ana@x.io"}),
                            noteWith("n2", {member("u-b", "Bia", "bia@x.io")}, {"ZECA@x.io", "yuri@x.io"})};
    const auto found = ShareSheet::recents(notes, std::nullopt, std::nullopt, {}, 10);
    EXPECT_EQ(emails(found), (QStringList{"ana@x.io", "bia@x.io", "zeca@x.io", "yuri@x.io"}));
    // An invitation carries nothing but its address, so there is no name or id to show.
    EXPECT_FALSE(found.at(2).name);
    EXPECT_FALSE(found.at(2).userId);
}

TEST(ShareRecents, FiltersByAddressPrefixOrNameBeforeTheLimit)
{
    // Ten members, each met once, keep the order of the list. With a limit of 4, p8 is beyond the
    // cut and is found only because the query is applied before the limit.
    QList<Member> people;
    for (int i = 0; i < 9; ++i) {
        people << member(QStringLiteral("u-%1").arg(i), QStringLiteral("Pessoa %1").arg(i), QStringLiteral("p%1@x.io").arg(i));
    }
    people << member("u-z", "Zuleica Rocha", "zr@x.io");
    const QList<Note> notes{noteWith("n1", people, {"rocha@y.io"})};
    struct Case {
        const char *name;
        QString query;
        QStringList expected;
    };
    // The query has to start the address or occur anywhere in the name, in any letter case.
    // "rocha" finds Zuleica by her name and the invited address by its start; "x.io" starts no
    // address and is in no name.
    const Case cases[] = {
        {"empty keeps the first four", {}, {"p0@x.io", "p1@x.io", "p2@x.io", "p3@x.io"}},
        {"spaces and tabs are trimmed", QStringLiteral(" \tZR "), {"zr@x.io"}},
        {"a line break stays", QStringLiteral("zr\n"), {}},
        {"inside a name", QStringLiteral("rocha"), {"zr@x.io", "rocha@y.io"}},
        {"inside an address only", QStringLiteral("x.io"), {}},
        {"a match below the cut", QStringLiteral("p8"), {"p8@x.io"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(emails(ShareSheet::recents(notes, std::nullopt, std::nullopt, c.query, 4)), c.expected) << c.name;
    }
}

TEST(ShareAvatar, ColourFromTheSeed)
{
    // The seed's letter case counts, and different seeds may share a colour, so a colour doesn't
    // identify a person.
    EXPECT_EQ(ShareSheet::avatarColor("abc"), "#7B3FB8");
    EXPECT_EQ(ShareSheet::avatarColor("claude"), "#D97757");
    EXPECT_EQ(ShareSheet::avatarColor("Claude"), "#7B3FB8");
}

TEST(ShareAvatar, OnlyHttpsPhotosAreLoaded)
{
    struct Case {
        std::optional<QString> address;
        bool loaded;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {QStringLiteral("https://img.example/a.png"), true},
        {QStringLiteral("http://img.example/a.png"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("qrc:/vellumix/icons/x.svg"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("not a url at all"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(!ShareSheet::photoUrl(c.address).isEmpty(), c.loaded) << c.address.value_or("(none)").toStdString();
    }
}

} // namespace
} // namespace vx
