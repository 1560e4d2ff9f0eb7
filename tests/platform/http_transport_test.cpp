/*
 * Tests redirectedRequest, which turns a request, a status and a Location value into the next
 * request, or into nothing when the redirect must not be followed. No connection is made. One set
 * of cases decides whether the Authorization header goes along, another whether the redirect is
 * followed at all, and the last two tests check what becomes of method and body. The parameterised
 * tests take their rows from the INSTANTIATE lists below them.
 */
#include "platform/http_transport.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Carries one header that may have to be dropped and one that must stay, so a test can tell a
// selective removal from a loss of all headers.
HttpRequest authorisedRequest(const char *method, const char *url)
{
    HttpRequest request;
    request.method = method;
    request.url = QUrl(QString::fromLatin1(url));
    request.setHeader("Authorization", "Bearer secret");
    request.setHeader("Accept", "application/json");
    return request;
}

struct AuthorizationCase {
    const char *from;
    const char *location;
    bool keepsAuthorization;
};

class RedirectAuthorization : public ::testing::TestWithParam<AuthorizationCase> {};

TEST_P(RedirectAuthorization, TravelsOnlyWithinTheSameSchemeHostAndPort)
{
    const auto &c = GetParam();
    const auto next = redirectedRequest(authorisedRequest("GET", c.from), 302, c.location);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->header("Authorization").isEmpty(), !c.keepsAuthorization) << c.from << " -> " << c.location;
    EXPECT_EQ(next->header("Accept"), "application/json");
}

// The target is resolved against the request's address first, so "/notes/" and "b" stay on the
// origin, while "//other.test/notes" keeps the scheme but changes the host. Host case is ignored
// and :443 equals the https default. A host that merely begins with api.test is a different one,
// and moving from http to https drops the header as well, because the scheme differs.
INSTANTIATE_TEST_SUITE_P(Origins, RedirectAuthorization,
    ::testing::Values(AuthorizationCase{"https://api.test/notes", "/notes/", true},
        AuthorizationCase{"https://api.test/notes", "https://API.test/v2/notes", true},
        AuthorizationCase{"https://api.test/notes", "https://api.test:443/notes", true},
        AuthorizationCase{"https://api.test:8443/a", "b", true},
        AuthorizationCase{"https://api.test/notes", "https://other.test/notes", false},
        AuthorizationCase{"https://api.test/notes", "https://api.test.evil.test/notes", false},
        AuthorizationCase{"https://api.test/notes", "https://api.test:8443/notes", false},
        AuthorizationCase{"https://api.test:8443/notes", "https://api.test/notes", false},
        AuthorizationCase{"http://api.test/notes", "https://api.test/notes", false},
        AuthorizationCase{"https://api.test/notes", "//other.test/notes", false}));

TEST(RedirectAuthorization, OnceDroppedItDoesNotComeBackOnTheWayHome)
{
    auto away = redirectedRequest(authorisedRequest("GET", "https://api.test/a"), 302, "https://cdn.test/b");
    ASSERT_TRUE(away.has_value());
    // The second hop starts from the request that the first one returned, not from the original.
    // The header is gone from it, so coming back to api.test cannot restore it.
    const auto back = redirectedRequest(*away, 302, "https://api.test/a");
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->header("Authorization").isEmpty());
}

struct FollowCase {
    int status;
    const char *from;
    const char *location;
    bool followed;
};

class RedirectFollowing : public ::testing::TestWithParam<FollowCase> {};

TEST_P(RedirectFollowing, FollowsOnlyRedirectsToWebAddressesWithoutDowngrade)
{
    const auto &c = GetParam();
    const auto next = redirectedRequest(authorisedRequest("GET", c.from), c.status, c.location);
    EXPECT_EQ(next.has_value(), c.followed) << c.status << " " << c.from << " -> " << c.location;
}

// Only the status codes that redirect count: 304 is in the 3xx range but is not followed, nor is a
// 302 with an empty Location. From https the target must be https again, while http may move up to
// https.
INSTANTIATE_TEST_SUITE_P(Answers, RedirectFollowing,
    ::testing::Values(FollowCase{301, "https://api.test/a", "/b", true}, FollowCase{302, "https://api.test/a", "/b", true},
        FollowCase{303, "https://api.test/a", "/b", true}, FollowCase{307, "https://api.test/a", "/b", true},
        FollowCase{308, "https://api.test/a", "/b", true}, FollowCase{200, "https://api.test/a", "/b", false},
        FollowCase{304, "https://api.test/a", "/b", false}, FollowCase{302, "https://api.test/a", "", false},
        FollowCase{302, "https://api.test/a", "http://api.test/b", false},
        FollowCase{302, "https://api.test/a", "ftp://api.test/b", false},
        FollowCase{302, "https://api.test/a", "file:///etc/passwd", false},
        FollowCase{302, "http://api.test/a", "https://api.test/b", true}));

TEST(RedirectFollowing, SeeOtherAndPostMovedBecomeGetWithoutBody)
{
    // For a POST, 301 and 302 act like 303: the new request is a GET. Content-Type has to go
    // together with the body it described, or the GET would announce content it does not have.
    for (const int status : {301, 302, 303}) {
        auto request = authorisedRequest("POST", "https://api.test/notes");
        request.setBody("{}");
        request.setHeader("Content-Type", "application/json");
        const auto next = redirectedRequest(request, status, "/notes/1");
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->method, "GET") << status;
        EXPECT_FALSE(next->hasBody) << status;
        EXPECT_TRUE(next->body.isEmpty()) << status;
        EXPECT_TRUE(next->header("Content-Type").isEmpty()) << status;
        EXPECT_EQ(next->url, QUrl(QStringLiteral("https://api.test/notes/1"))) << status;
    }
}

TEST(RedirectFollowing, TemporaryAndPermanentRedirectsKeepMethodAndBody)
{
    // These two codes ask for the same request at another address, so a PUT stays a PUT. The body
    // is a file here, and its name and type must both be carried over, or the upload would arrive
    // empty or unlabelled.
    for (const int status : {307, 308}) {
        auto request = authorisedRequest("PUT", "https://api.test/images");
        request.bodyFile = QStringLiteral("/tmp/picture.png");
        request.setHeader("Content-Type", "image/png");
        const auto next = redirectedRequest(request, status, "https://api.test/images/2");
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->method, "PUT") << status;
        EXPECT_EQ(next->bodyFile, request.bodyFile) << status;
        EXPECT_EQ(next->header("Content-Type"), "image/png") << status;
    }
}

} // namespace
} // namespace vx
