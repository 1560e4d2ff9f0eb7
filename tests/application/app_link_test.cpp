/*
 * Feeds addresses to AppLink::fromUrl and compares the links that come back: the application's own
 * scheme, web addresses on the site host, the node of a board and the rule for ids. The tables go
 * through expectLinks, where nullopt means that the address is no link and describe() puts both
 * sides into the failure message. The site host is passed in by hand, except in one test that goes
 * through the configuration and has to put it back afterwards.
 */
#include "application/app_link.h"

#include "platform/app_config.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace vx {
namespace {

// Given to fromUrl explicitly, so the tables do not depend on the host that happens to be
// configured.
const QString kSite = QStringLiteral("site.vellumix.test");

// Serves failure messages. A missing node or project prints as "none", so AppLink::board("b1")
// reads "board(b1, node: none)".
std::string describe(const std::optional<AppLink> &link)
{
    if (!link) {
        return "none";
    }
    switch (link->kind()) {
    case AppLink::Kind::Sticky:
        return "sticky(" + link->id().toStdString() + ")";
    case AppLink::Kind::Board:
        return "board(" + link->id().toStdString() + ", node: " + link->node().value_or("none").toStdString() + ")";
    case AppLink::Kind::Tasks:
        return "tasks(" + link->project().value_or("none").toStdString() + ")";
    }
    // The switch has no default, so a kind added later ends up here, and a compiler that warns
    // about unhandled enumerators points it out.
    return "?";
}

struct Case {
    const char *url;
    std::optional<AppLink> expected;
};

// The address is read as UTF-8. A mismatch does not stop the loop, so one run reports each wrong
// row, and the address in the message tells the rows apart, since they all fail at the same source
// line.
void expectLinks(std::initializer_list<Case> cases, const QString &siteHost = kSite)
{
    for (const auto &c : cases) {
        const auto link = AppLink::fromUrl(QString::fromUtf8(c.url), siteHost);
        EXPECT_EQ(link, c.expected) << c.url << " gave " << describe(link) << ", expected " << describe(c.expected);
    }
}

TEST(AppLinkParsing, OwnSchemeLinks)
{
    // The scheme ignores case, and "note" is a second name for "sticky". User and port are
    // dropped, and empty segments are skipped, so "sticky//abc//" has the single id "abc".
    // Segments after the id are ignored for stickies and boards, but "tasks/abc/extra" is refused.
    expectLinks({
        {"vellumix://sticky/abc", AppLink::sticky("abc")},
        {"vellumix://note/abc", AppLink::sticky("abc")},
        {"VELLUMIX://sticky/abc", AppLink::sticky("abc")},
        {"Vellumix://sticky/A-b_9", AppLink::sticky("A-b_9")},
        {"vellumix://sticky/abc/extra", AppLink::sticky("abc")},
        {"vellumix://sticky//abc//", AppLink::sticky("abc")},
        {"vellumix://user@sticky:8080/abc", AppLink::sticky("abc")},
        {"vellumix://board/b1", AppLink::board("b1")},
        {"vellumix://board/b1/extra?node=n1", AppLink::board("b1", "n1")},
        {"vellumix://tasks", AppLink::tasks()},
        {"vellumix://tasks/", AppLink::tasks()},
        {"vellumix://tasks/p-1", AppLink::tasks("p-1")},
        // The first segment is compared exactly, and ids keep their escapes.
        {"vellumix://Sticky/abc", std::nullopt},
        {"vellumix://STICKY/abc", std::nullopt},
        {"vellumix://st%69cky/abc", std::nullopt},
        {"vellumix://sticky/%61bc", std::nullopt},
        {"vellumix://sticky/a%20b", std::nullopt},
        // An empty or missing host is an empty first segment.
        {"vellumix:///sticky/abc", std::nullopt},
        {"vellumix:sticky/abc", std::nullopt},
        {"vellumix://", std::nullopt},
        {"vellumix://sticky", std::nullopt},
        {"vellumix://sticky/", std::nullopt},
        {"vellumix://board", std::nullopt},
        {"vellumix://tasks/abc/extra", std::nullopt},
        {"vellumix://tasks/a.b", std::nullopt},
        {"vellumix://folder/abc", std::nullopt},
        {"vellumix://auth?code=xyz", std::nullopt},
        {"vellumix-editor://sticky/abc", std::nullopt},
        {"sticky/abc", std::nullopt},
        {"//sticky/abc", std::nullopt},
        {"", std::nullopt},
    });
}

TEST(AppLinkParsing, SiteLinksOnTheServiceHostOnly)
{
    expectLinks({
        {"https://site.vellumix.test/sticky/abc", AppLink::sticky("abc")},
        {"http://site.vellumix.test/note/abc", AppLink::sticky("abc")},
        {"https://SITE.Vellumix.TEST/sticky/abc", AppLink::sticky("abc")},
        {"HTTPS://site.vellumix.test:443/tasks", AppLink::tasks()},
        {"https://site.vellumix.test/board/b1?node=n1", AppLink::board("b1", "n1")},
        {"https://site.vellumix.test//tasks//p1/", AppLink::tasks("p1")},
        {"https://other.test/sticky/abc", std::nullopt},
        {"https://site.vellumix.test.other.test/sticky/abc", std::nullopt},
        {"https://site.vellumix.test@other.test/sticky/abc", std::nullopt},
        {"https://other.test/x?h=site.vellumix.test/sticky/abc", std::nullopt},
        {"https:///sticky/abc", std::nullopt},
        {"https://site.vellumix.test/", std::nullopt},
        {"https://site.vellumix.test", std::nullopt},
        {"https://site.vellumix.test/Sticky/abc", std::nullopt},
        {"https://site.vellumix.test/vellumix/sticky/abc", std::nullopt},
        {"ftp://site.vellumix.test/sticky/abc", std::nullopt},
        {"wss://site.vellumix.test/sticky/abc", std::nullopt},
    });
    // The host is compared without regard to case on both sides.
    EXPECT_EQ(AppLink::fromUrl("https://site.vellumix.test/sticky/abc", "Site.Vellumix.Test"), AppLink::sticky("abc"));
    // Without a configured host no web address is a link, not even one without a host.
    EXPECT_EQ(AppLink::fromUrl("https:///sticky/abc", QString()), std::nullopt);
    // The application's own scheme does not depend on the site host, so it works when none is
    // configured.
    EXPECT_EQ(AppLink::fromUrl("vellumix://sticky/abc", QString()), AppLink::sticky("abc"));
}

TEST(AppLinkParsing, BoardNodeFromTheQueryElseTheFragment)
{
    // A bad node costs only the node, not the board. In "node=a=b" the value runs from the first
    // equals sign, giving "a=b", which is not an id, so the board comes back without a node.
    expectLinks({
        {"vellumix://board/abc?node=xyz", AppLink::board("abc", "xyz")},
        {"vellumix://board/abc#xyz", AppLink::board("abc", "xyz")},
        {"vellumix://board/abc?node=q1#f1", AppLink::board("abc", "q1")},
        // A value that is not an id leaves the board without a node; no fallback.
        {"vellumix://board/abc?node=x%20y", AppLink::board("abc")},
        {"vellumix://board/abc?node=x%20y#xyz", AppLink::board("abc")},
        {"vellumix://board/abc?node=#xyz", AppLink::board("abc")},
        // An item without a value, or none named "node", uses the fragment.
        {"vellumix://board/abc?node#xyz", AppLink::board("abc", "xyz")},
        {"vellumix://board/abc?nodes=q1#xyz", AppLink::board("abc", "xyz")},
        {"vellumix://board/abc?Node=q1#xyz", AppLink::board("abc", "xyz")},
        // The first item named "node" counts; names and values are decoded.
        {"vellumix://board/abc?a=1&node=n-1&node=n2", AppLink::board("abc", "n-1")},
        {"vellumix://board/abc?n%6Fde=q1", AppLink::board("abc", "q1")},
        {"vellumix://board/abc?node=%41b", AppLink::board("abc", "Ab")},
        {"vellumix://board/abc?node=a=b", AppLink::board("abc")},
        // The fragment stays encoded.
        {"vellumix://board/abc#x%20y", AppLink::board("abc")},
        {"vellumix://board/abc#", AppLink::board("abc")},
        {"vellumix://board/abc?", AppLink::board("abc")},
        // Only boards carry a node.
        {"vellumix://sticky/abc?node=xyz#f", AppLink::sticky("abc")},
    });
}

TEST(AppLinkParsing, IdRule)
{
    // The longest id allowed; the rows below add one character to reach 81, which is refused.
    const QString eighty(80, u'a');
    // An id is 1 to 80 ASCII letters, digits, hyphens or underscores. The accented and fullwidth
    // rows would pass a letter test that knows Unicode, and the last row would pass a pattern
    // whose end anchor tolerates a final line break.
    const std::pair<QString, bool> cases[] = {
        {"abc", true},
        {"A-Z_a-z-0-9", true},
        {"_", true},
        {eighty, true},
        {eighty + "b", false},
        {"", false},
        {"a.b", false},
        {"a%20b", false},
        {"a b", false},
        {"a/b", false},
        {"café", false},
        {QString::fromUtf8("cafe\xCC\x81"), false}, // e + combining accent
        {QString::fromUtf8("\xEF\xBD\x81"), false},  // fullwidth a
        {QString::fromUtf8("\xF0\x9F\x93\x9D"), false},
        {"abc\n", false},
    };
    for (const auto &[text, valid] : cases) {
        EXPECT_EQ(AppLink::isID(text), valid) << text.toStdString();
    }

    // fromUrl applies the same limit: 80 characters make a link and 81 do not, whereas an overlong
    // node leaves the board standing.
    EXPECT_EQ(AppLink::fromUrl("vellumix://sticky/" + eighty, kSite), AppLink::sticky(eighty));
    EXPECT_EQ(AppLink::fromUrl("vellumix://sticky/" + eighty + "b", kSite), std::nullopt);
    EXPECT_EQ(AppLink::fromUrl("vellumix://board/abc?node=" + eighty + "b", kSite), AppLink::board("abc"));
}

TEST(AppLinkParsing, UsesTheConfiguredSiteHost)
{
    // The bundle information is static and outlives this test, so it is saved here and restored at
    // the end; later tests would otherwise see these hosts.
    const QJsonObject saved = AppConfig::bundleInfo();
    AppConfig::setBundleInfo({{"VellumixAPI", "https://api.vellumix.test"}, {"VellumixSiteHost", "web.vellumix.test"}});
    EXPECT_EQ(AppLink::fromUrl("https://web.vellumix.test/sticky/abc"), AppLink::sticky("abc"));
    // The API host differs from the site host here, which shows that links are not matched against
    // the API address.
    EXPECT_EQ(AppLink::fromUrl("https://api.vellumix.test/sticky/abc"), std::nullopt);
    // Reached even after a mismatch above, because EXPECT, unlike ASSERT, does not leave the test.
    AppConfig::setBundleInfo(saved);
}

TEST(AppLink, EqualByCaseAndPayload)
{
    // The same text under another kind is another link, and a missing node or project differs from
    // a present one.
    EXPECT_NE(AppLink::sticky("a"), AppLink::board("a"));
    EXPECT_NE(AppLink::board("a"), AppLink::board("a", "n"));
    EXPECT_NE(AppLink::tasks(), AppLink::tasks("p"));
    EXPECT_EQ(AppLink::board("a", "n"), AppLink::board("a", "n"));
}

} // namespace
} // namespace vx
