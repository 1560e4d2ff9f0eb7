/*
 * Checks, mostly in tables of cases, how a meeting target becomes an address and how an address is
 * recognised as a meeting. A target yields a route, and the hand-off address carries that route,
 * encoded, as its next value. In the other direction, a URL is matched against the site's origin
 * before it counts as a meeting link or page. The decision to load again combines both: it weighs
 * the requested target against the page shown, or against the previous target when nothing is
 * shown.
 */
#include "copilot/meet_target.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Names no port, so the cases that spell out 443 show that an implied port and an explicit one
// compare equal.
const QUrl kSite(QStringLiteral("https://svc.test"));

// The default secret serves cases where just the meeting's id matters.
MeetTarget joinOf(const QString &id, const QString &secret = QStringLiteral("s3cret"))
{
    return MeetTarget::join(MeetLink{id, secret});
}

TEST(MeetTargetTest, RoutesEachTarget)
{
    struct Case {
        const char *name;
        MeetTarget target;
        QString route;
    };
    // An unacceptable project is dropped and the plain new-meeting page is used, with no error: 80
    // characters pass, while 81, a slash or an empty string do not. The join secret goes after the
    // #, the part of an address that a browser does not send to the server.
    const Case cases[] = {
        {"new without project", MeetTarget::newMeeting(), "/app/meet/new"},
        {"new with a project id", MeetTarget::newMeeting(QStringLiteral("ab_C-9")), "/app/meet/new?project=ab_C-9"},
        {"project of 80 characters", MeetTarget::newMeeting(QString(80, u'p')), "/app/meet/new?project=" + QString(80, u'p')},
        {"project of 81 characters", MeetTarget::newMeeting(QString(81, u'p')), "/app/meet/new"},
        {"project with a slash", MeetTarget::newMeeting(QStringLiteral("a/b")), "/app/meet/new"},
        {"empty project", MeetTarget::newMeeting(QString()), "/app/meet/new"},
        {"join: secret in the fragment", joinOf(QStringLiteral("m1"), QStringLiteral("s.~_-")), "/app/meet/m1#k=s.~_-"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.target.route(), c.route) << c.name;
    }
}

// The route travels inside the query, so its own separators must be escaped: "/app/meet/m1#k=..."
// becomes "%2Fapp%2Fmeet%2Fm1%23k%3D...". A bare # would end the query there and turn the rest
// into a fragment of the hand-off address.
TEST(MeetTargetTest, HandoffKeepsOnlyTheSiteOriginAndEncodesBothValues)
{
    struct Case {
        const char *name;
        QString site;
        QString code;
        MeetTarget target;
        QString url;
    };
    // Escaping works on UTF-8 bytes: é is two bytes and gives %C3%A9. A digit or letter outside
    // ASCII is escaped too, so a test for unreserved characters based on Unicode classes would
    // fail the last case. The tilde is unreserved and stays.
    const Case cases[] = {
        {"path, query and fragment of the site dropped, port kept", "https://svc.test:8443/base?x=1#f", "a&b=c",
         joinOf(QStringLiteral("m1"), QStringLiteral("s.~_-")),
         "https://svc.test:8443/app/handoff?code=a%26b%3Dc&next=%2Fapp%2Fmeet%2Fm1%23k%3Ds.~_-"},
        {"new with a project", "https://svc.test/", "c0de", MeetTarget::newMeeting(QStringLiteral("p1")),
         "https://svc.test/app/handoff?code=c0de&next=%2Fapp%2Fmeet%2Fnew%3Fproject%3Dp1"},
        {"every byte outside the unreserved set of a code", "https://svc.test", "é#=&/?+ ~",
         MeetTarget::newMeeting(), "https://svc.test/app/handoff?code=%C3%A9%23%3D%26%2F%3F%2B%20~&next=%2Fapp%2Fmeet%2Fnew"},
        {"non-ASCII digits and letters too", "https://svc.test", QStringLiteral("٣ß"), MeetTarget::newMeeting(),
         "https://svc.test/app/handoff?code=%D9%A3%C3%9F&next=%2Fapp%2Fmeet%2Fnew"},
    };
    for (const Case &c : cases) {
        const QUrl url = c.target.handoffURL(c.code, QUrl(c.site));
        // Compared fully encoded, because the default form of toString() may decode some escapes
        // and hide a difference.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.url) << c.name;
        EXPECT_TRUE(url.isValid()) << c.name;
        EXPECT_FALSE(url.hasFragment()) << c.name;
    }
}

TEST(MeetOriginTest, LowerCasesAndMakesThePortExplicit)
{
    // Port 0 stands for the scheme's default, 443 for https and 80 for http, and is replaced by
    // that number so that origins can be compared field by field. An explicit port is kept.
    EXPECT_EQ(MeetOrigin::make(QStringLiteral("HTTPS"), QStringLiteral("Svc.Test"), 0),
              (MeetOrigin{QStringLiteral("https"), QStringLiteral("svc.test"), 443}));
    EXPECT_EQ(MeetOrigin::make(QStringLiteral("http"), QStringLiteral("svc.test"), 0)->port, 80);
    EXPECT_EQ(MeetOrigin::make(QStringLiteral("https"), QStringLiteral("svc.test"), 8443)->port, 8443);
    // A scheme other than http or https, or an empty host, gives no origin at all.
    EXPECT_FALSE(MeetOrigin::make(QStringLiteral("ftp"), QStringLiteral("svc.test"), 0));
    EXPECT_FALSE(MeetOrigin::make(QStringLiteral("https"), QString(), 0));
    EXPECT_EQ(MeetOrigin::of(QUrl(QStringLiteral("https://SVC.test:443/x"))), MeetOrigin::of(kSite));
    // Same host and same port, yet a different origin, because the scheme counts as well.
    EXPECT_NE(MeetOrigin::of(QUrl(QStringLiteral("http://svc.test:443/"))), MeetOrigin::of(kSite));
    // Neither a mail address nor a relative path has a host, so neither has an origin.
    EXPECT_FALSE(MeetOrigin::of(QUrl(QStringLiteral("mailto:a@b.c"))));
    EXPECT_FALSE(MeetOrigin::of(QUrl(QStringLiteral("/app/meet/x"))));
}

TEST(MeetLinkTest, ParsesOnlyMeetingPagesOfTheSiteWithAnAcceptableSecret)
{
    struct Case {
        const char *name;
        QString url;
        std::optional<MeetLink> link;
    };
    // The link most accepted cases must yield; std::nullopt in the table means that the URL is
    // refused.
    const MeetLink m1{QStringLiteral("m1"), QStringLiteral("abc")};
    const QString longest(256, u'a');
    // Empty path pieces are skipped, so doubled slashes still read as app, meet, m1, but a fourth
    // piece is refused. "new" is never taken as an id. In the fragment the first k= decides: other
    // pairs before it are passed over, but when it is empty or bad a good second one does not
    // rescue the link. The secret is judged as written, so a%2B is refused just like a+b, and its
    // limit is 256 characters.
    const Case cases[] = {
        {"plain", "https://svc.test/app/meet/m1#k=abc", m1},
        {"host case and explicit default port", "https://SVC.TEST:443/app/meet/m1#k=abc", m1},
        {"http on an https site", "http://svc.test/app/meet/m1#k=abc", std::nullopt},
        {"another host", "https://other.test/app/meet/m1#k=abc", std::nullopt},
        {"another port", "https://svc.test:8443/app/meet/m1#k=abc", std::nullopt},
        {"the new-meeting page", "https://svc.test/app/meet/new#k=abc", std::nullopt},
        {"/app/meet alone", "https://svc.test/app/meet#k=abc", std::nullopt},
        {"a fourth piece", "https://svc.test/app/meet/m1/x#k=abc", std::nullopt},
        {"doubled slashes", "https://svc.test//app//meet///m1#k=abc", m1},
        {"path case matters", "https://svc.test/App/meet/m1#k=abc", std::nullopt},
        {"id that is no id", "https://svc.test/app/meet/m.1#k=abc", std::nullopt},
        {"k= second", "https://svc.test/app/meet/m1#x=1&k=abc", m1},
        {"first k= empty, second good", "https://svc.test/app/meet/m1#k=&k=abc", std::nullopt},
        {"first k= bad, second good", "https://svc.test/app/meet/m1#k=a%20b&k=abc", std::nullopt},
        {"no k=", "https://svc.test/app/meet/m1#x=1", std::nullopt},
        {"no fragment", "https://svc.test/app/meet/m1", std::nullopt},
        {"256 characters", "https://svc.test/app/meet/m1#k=" + longest, MeetLink{QStringLiteral("m1"), longest}},
        {"257 characters", "https://svc.test/app/meet/m1#k=" + longest + "a", std::nullopt},
        {"plus", "https://svc.test/app/meet/m1#k=a+b", std::nullopt},
        {"percent-encoded", "https://svc.test/app/meet/m1#k=a%2B", std::nullopt},
        {"non-ASCII letter", QStringLiteral("https://svc.test/app/meet/m1#k=aé"), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MeetLink::parse(QUrl(c.url), kSite), c.link) << c.name;
    }
}

// Unlike a link, a page needs no secret: the meeting's address without a fragment still names m1.
// The query of the new page is ignored, and the hand-off page is neither kind.
TEST(MeetPageTest, NamesTheNewPageAndMeetingPages)
{
    EXPECT_EQ(MeetPage::of(QUrl(QStringLiteral("https://svc.test/app/meet/new?project=p")), kSite),
              (MeetPage{MeetPage::Kind::newMeeting, {}}));
    EXPECT_EQ(MeetPage::of(QUrl(QStringLiteral("https://svc.test/app/meet/m1")), kSite),
              (MeetPage{MeetPage::Kind::meeting, QStringLiteral("m1")}));
    EXPECT_FALSE(MeetPage::of(QUrl(QStringLiteral("https://svc.test/app/handoff?code=x")), kSite));
}

TEST(MeetTargetTest, NeedsLoadFollowsWhatTheWindowShows)
{
    // Wraps the address in an optional, since a window that shows nothing is a separate state,
    // written as nothing below.
    const auto shows = [](const char *url) { return std::optional<QUrl>(QUrl(QString::fromLatin1(url))); };
    const std::optional<QUrl> nothing;
    const MeetTarget newNone = MeetTarget::newMeeting();
    const MeetTarget newP = MeetTarget::newMeeting(QStringLiteral("p"));
    const MeetTarget newQ = MeetTarget::newMeeting(QStringLiteral("q"));
    const MeetTarget joinA = joinOf(QStringLiteral("a"), QStringLiteral("s1"));
    // Same meeting as joinA with another secret, to show that the id alone decides whether two
    // joins are the same.
    const MeetTarget joinA2 = joinOf(QStringLiteral("a"), QStringLiteral("s2"));
    const MeetTarget joinB = joinOf(QStringLiteral("b"));
    struct Case {
        const char *name;
        std::optional<QUrl> shown;
        std::optional<MeetTarget> current;
        MeetTarget requested;
        bool load;
    };
    // A page that is neither a meeting nor the new page always loads. On meeting A, a join of A or
    // a new meeting stays put, while a join of B loads. The new page's project is judged by the
    // previous target: p then q loads, p then p does not, and with no previous target it loads.
    // With nothing shown, the previous target stands in for the page, so A after A with another
    // secret does not load, but new after A does.
    const Case cases[] = {
        {"hand-off page shown", shows("https://svc.test/app/handoff?code=x"), joinA, joinA, true},
        {"another site shown", shows("https://other.test/"), newNone, newNone, true},
        {"meeting A, join A with another secret", shows("https://svc.test/app/meet/a"), std::nullopt, joinA2, false},
        {"meeting A, join B", shows("https://svc.test/app/meet/a"), joinA, joinB, true},
        {"new page, join A", shows("https://svc.test/app/meet/new"), newNone, joinA, true},
        {"meeting A, new of any project", shows("https://svc.test/app/meet/a"), joinA, newP, false},
        {"new page, same new", shows("https://svc.test/app/meet/new?project=p"), newP, newP, false},
        {"new page, new of another project", shows("https://svc.test/app/meet/new?project=p"), newP, newQ, true},
        {"new page, no previous target", shows("https://svc.test/app/meet/new"), std::nullopt, newP, true},
        {"nothing shown, no previous target", nothing, std::nullopt, joinA, true},
        {"nothing shown, no previous target, new", nothing, std::nullopt, newNone, true},
        {"nothing shown, join A after join A", nothing, joinA, joinA2, false},
        {"nothing shown, join B after join A", nothing, joinA, joinB, true},
        {"nothing shown, new after join A", nothing, joinA, newNone, true},
        {"nothing shown, new after new", nothing, newNone, newNone, false},
        {"nothing shown, new q after new p", nothing, newP, newQ, true},
        {"nothing shown, join after new", nothing, newP, joinA, true},
        {"empty URL counts as nothing", shows(""), newNone, newNone, false},
    };
    for (const Case &c : cases) {
        // The previous target goes in first and the page shown second, the reverse of their order
        // in the table.
        EXPECT_EQ(c.requested.needsLoad(c.current, c.shown, kSite), c.load) << c.name;
    }
}

} // namespace
} // namespace vx
