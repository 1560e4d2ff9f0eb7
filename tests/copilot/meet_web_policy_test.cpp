/*
 * Runs tables of URLs through the MeetWebPolicy decisions, then checks how MeetWebSession turns
 * strings into UUIDs and keeps a list of them in a defaults store. The policy calls receive what
 * they judge by as arguments: the URLs, the site and, for navigations and new windows, the
 * stickyLink predicate, so no row depends on an earlier one. The session test that stores anything
 * makes its own defaults, so its list starts empty and its steps must run in order.
 */
#include "copilot/meet_web_policy.h"
#include "copilot/meet_web_session.h"

#include "support/memory_defaults.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Https with no port. Rows that write the host in capitals or add :443 must still match it, so the
// policy has to compare origins, not text.
const QUrl kSite(QStringLiteral("https://svc.test"));

// The application's deep links as far as these rules care: stickies.
bool stickyLink(const QString &link)
{
    return link.startsWith(QLatin1String("vellumix://sticky/"));
}

TEST(MeetWebPolicyTest, DecidesEachNavigation)
{
    using Kind = MeetNavigation::Kind;
    struct Case {
        const char *url;
        bool mainFrame;
        MeetNavigation decision;
    };
    const Case cases[] = {
        {"about:blank", true, {Kind::allow, {}}},
        {"about:blank", false, {Kind::allow, {}}},
        {"https://SVC.test:443/app/meet/x", true, {Kind::allow, {}}},
        {"https://svc.test/app/meet/x", false, {Kind::allow, {}}},
        {"http://svc.test/app/meet/x", true, {Kind::openInBrowser, {}}},
        {"https://other.test/page", true, {Kind::openInBrowser, {}}},
        {"https://other.test/page", false, {Kind::cancel, {}}},
        {"vellumix://auth?token=x", true, {Kind::cancel, {}}},
        {"vellumix://AUTH#token=x", true, {Kind::cancel, {}}},
        {"vellumix://sticky/n1", true, {Kind::openInApp, QStringLiteral("vellumix://sticky/n1")}},
        {"vellumix://sticky/n1", false, {Kind::cancel, {}}},
        {"vellumix://garbage", true, {Kind::cancel, {}}},
        {"mailto:a@b.c", true, {Kind::openInBrowser, {}}},
        {"file:///etc/passwd", true, {Kind::cancel, {}}},
        {"data:text/html,hi", true, {Kind::cancel, {}}},
        {"javascript:alert(1)", true, {Kind::cancel, {}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MeetWebPolicy::navigation(QUrl(QString::fromLatin1(c.url)), c.mainFrame, kSite, stickyLink),
                  c.decision)
            << c.url << (c.mainFrame ? " main" : " sub-frame");
    }
}

TEST(MeetWebPolicyTest, NewWindowsNeverStayInTheWindow)
{
    using Kind = MeetNavigation::Kind;
    struct Case {
        const char *url;
        MeetNavigation decision;
    };
    // No row is allowed here, unlike in the navigation table: about:blank, which may load in
    // place, is cancelled, and the site's own pages go to the browser.
    const Case cases[] = {
        {"about:blank", {Kind::cancel, {}}},
        {"", {Kind::cancel, {}}},
        {"https://svc.test/app/meet/new", {Kind::openInBrowser, {}}},
        {"https://other.test/", {Kind::openInBrowser, {}}},
        {"vellumix://sticky/n1", {Kind::openInApp, QStringLiteral("vellumix://sticky/n1")}},
        {"vellumix://auth?x", {Kind::cancel, {}}},
        {"file:///etc/passwd", {Kind::cancel, {}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MeetWebPolicy::newWindow(QUrl(QString::fromLatin1(c.url)), kSite, stickyLink), c.decision) << c.url;
    }
}

TEST(MeetWebPolicyTest, GrantsMediaOnlyToTheSiteInTheSitesPage)
{
    struct Case {
        const char *name;
        const char *origin;
        const char *page;
        bool granted;
    };
    // Both the asking origin and the page around it must be the site. The rows break one at a
    // time: other.test framed in the site's page is refused, and so is the site framed in
    // other.test.
    const Case cases[] = {
        {"the site's page", "https://svc.test", "https://svc.test/app/meet/m1", true},
        {"explicit default port", "https://svc.test:443", "https://svc.test/app/meet/m1", true},
        {"a frame of another origin", "https://other.test", "https://svc.test/app/meet/m1", false},
        {"the site on http", "http://svc.test", "https://svc.test/app/meet/m1", false},
        {"the site inside another page", "https://svc.test", "https://other.test/", false},
        {"no page yet", "https://svc.test", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MeetWebPolicy::grantsMedia(QUrl(QString::fromLatin1(c.origin)), QUrl(QString::fromLatin1(c.page)),
                                             kSite),
                  c.granted)
            << c.name;
    }
}

TEST(MeetWebSessionTest, IdentifiersAreStableNameBasedUuids)
{
    // The literals pin the derivation. If it changed, the same string would give another
    // identifier and no longer match one remembered earlier. The third group starts with 5, the
    // version digit of name-based SHA-1 UUIDs.
    EXPECT_EQ(MeetWebSession::text(MeetWebSession::identifier(QStringLiteral("u_123"))),
              QStringLiteral("13A278F7-63CB-5AD5-96ED-C259905DA497"));
    EXPECT_EQ(MeetWebSession::text(MeetWebSession::identifier(QStringLiteral("abc"))),
              QStringLiteral("D2CE8A08-A025-5AF1-8283-31EAA4F87CF7"));
    EXPECT_NE(MeetWebSession::identifier(QStringLiteral("a")), MeetWebSession::identifier(QStringLiteral("b")));
}

TEST(MeetWebSessionTest, RemembersOnceAndForgets)
{
    test::MemoryDefaults defaults;
    const QUuid one = MeetWebSession::identifier(QStringLiteral("u_123"));
    const QUuid two = MeetWebSession::identifier(QStringLiteral("abc"));
    MeetWebSession::remember(one, defaults);
    MeetWebSession::remember(two, defaults);
    // The second remember of the same identifier adds nothing and doesn't move it to the end: one,
    // two, one leaves the list as one, two.
    MeetWebSession::remember(one, defaults);
    EXPECT_EQ(defaults.stringListValue(MeetWebSession::kSessionsKey),
              (QStringList{QStringLiteral("13A278F7-63CB-5AD5-96ED-C259905DA497"),
                           QStringLiteral("D2CE8A08-A025-5AF1-8283-31EAA4F87CF7")}));
    // Forgetting an identifier that was never remembered must leave both entries in place.
    MeetWebSession::forget(MeetWebSession::identifier(QStringLiteral("nobody")), defaults);
    EXPECT_EQ(defaults.stringListValue(MeetWebSession::kSessionsKey)->size(), 2);
    MeetWebSession::forget(one, defaults);
    EXPECT_EQ(defaults.stringListValue(MeetWebSession::kSessionsKey),
              QStringList{QStringLiteral("D2CE8A08-A025-5AF1-8283-31EAA4F87CF7")});
}

TEST(MeetWebSessionTest, OnlyCanonicalUuidTextNamesAStore)
{
    EXPECT_TRUE(MeetWebSession::parse(QStringLiteral("13A278F7-63CB-5AD5-96ED-C259905DA497")));
    EXPECT_TRUE(MeetWebSession::parse(QStringLiteral("13a278f7-63cb-5ad5-96ed-c259905da497")));
    // QUuid itself reads the braced form, so a successful QUuid conversion is not enough for
    // parse. The other entries are path pieces, a text one digit short and a valid UUID with a
    // path added.
    for (const char *entry : {"", "../..", "{13A278F7-63CB-5AD5-96ED-C259905DA497}", "13A278F7-63CB-5AD5-96ED-C259905DA49",
                              "13A278F7-63CB-5AD5-96ED-C259905DA497/..", "not a uuid"}) {
        EXPECT_FALSE(MeetWebSession::parse(QString::fromLatin1(entry))) << entry;
    }
}

} // namespace
} // namespace vx
