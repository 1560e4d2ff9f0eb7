/*
 * Sends answers to a sticky invitation through the application model, with a real invitation store
 * behind it, and judges the outcome by the recorded requests, the store's pending list and the
 * folder error. A test calls start() first, seeds the store with invited(), then calls answer(),
 * which also lets the queued work settle. The trail is shared by all these steps and searched by
 * text, so it is emptied before the part being judged.
 */
#include "app_fixture.h"

#include "application/app_invites.h"

using namespace vx;
using namespace vx::test;

namespace {

PendingInvite stickyInvite(const char *id)
{
    PendingInvite invite;
    invite.id = QString::fromLatin1(id);
    invite.title = QStringLiteral("Festa");
    invite.inviterName = QStringLiteral("Bia");
    invite.createdAt = 1;
    return invite;
}

// Signed in as Ana with her invitations in a real store over the service.
struct AppInvites : AppFixture {
    std::shared_ptr<InvitesStore> invites;

    void start()
    {
        make(QStringLiteral("tok-ana"));
        // The store is built on the model's own API, so make() has to come first. The seam is
        // filled before launch().
        invites = std::make_shared<InvitesStore>(model->sharedApi());
        model->seams().invites = std::make_shared<LiveInvites>(invites);
        model->launch();
        settle();
        clock->advance(1s);
        // Drops what the launch requested, so that a "GET notes" found later comes from a later
        // step.
        trail.clear();
    }
    void invited(const PendingInvite &invite) { invites->apply(NoteEvent{NoteEvent::InviteUpsert{invite}}); }
    void answer(const PendingInvite &invite, bool accept)
    {
        model->answerInvite(invite, accept);
        settle();
    }
    // The requests after the answer's own, in order.
    Trail after(const QString &request) const
    {
        const auto at = indexOf(trail, request);
        // With the request at index 2 of five entries, this gives entries 3 and 4. A request that
        // was not sent gives an empty trail, which looks like "no reload", so callers check for
        // the request first.
        return at < 0 ? Trail{} : Trail(trail.begin() + at + 1, trail.end());
    }
};

TEST_F(AppInvites, AnAcceptedInvitationReloadsTheNotesAndADeclinedOneDoesNot)
{
    start();
    const struct {
        const char *name;
        bool accept;
        std::optional<HttpResponse> reply;
        const char *request;
        bool reloads;
    } cases[] = {
        {"accepted", true, std::nullopt, "POST invites/note/n1/accept", true},
        {"accepted, already gone", true, HttpResponse{404, {}, R"({"error":"no invite","code":"not_found"})"},
         "POST invites/note/n1/accept", true},
        {"declined", false, std::nullopt, "POST invites/note/n1/decline", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service->answers.clear();
        if (c.reply) {
            // Answers are keyed by path without the verb: "POST invites/note/n1/accept" becomes
            // "invites/note/n1/accept".
            service->answers[QString::fromLatin1(c.request).section(' ', 1)] = *c.reply;
        }
        invited(stickyInvite("n1"));
        trail.clear();
        answer(stickyInvite("n1"), c.accept);
        ASSERT_TRUE(contains(trail, QString::fromLatin1(c.request)));
        EXPECT_EQ(contains(after(QString::fromLatin1(c.request)), "GET notes"), c.reloads);
        EXPECT_TRUE(invites->pending().isEmpty());
        EXPECT_EQ(model->folderError(), std::nullopt);
    }
}

TEST_F(AppInvites, ARefusalPutsTheInvitationBackAndIsShownOnceWithinTenSeconds)
{
    start();
    service->failing.insert(QStringLiteral("invites/note/n1/accept"));
    invited(stickyInvite("n1"));
    answer(stickyInvite("n1"), true);
    const QString said = APIError::server(500, "down", "down").userMessage();
    EXPECT_EQ(model->folderError(), said);
    EXPECT_FALSE(contains(trail, "GET notes"));
    ASSERT_EQ(invites->pending().size(), 1);

    model->dismissFolderError(clock->now());
    clock->advance(5s);
    // The same invitation can be answered again because the refusal returned it to the pending
    // list.
    answer(stickyInvite("n1"), true);
    EXPECT_EQ(model->folderError(), std::nullopt) << "dismissed 5 s ago";
    clock->advance(5s);
    answer(stickyInvite("n1"), true);
    EXPECT_EQ(model->folderError(), said);
    // The dismissal silences the message, not the request: all three answers were sent.
    EXPECT_EQ(count(trail, "POST invites/note/n1/accept"), 3u);
}

} // namespace
