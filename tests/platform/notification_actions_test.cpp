/*
 * Tests desktop notifications over D-Bus against a fake server on a private bus, then the gate
 * that holds some of them back. Callers know a notification by their own key, while the server
 * knows it by the id it hands out; the tests follow that mapping through show, action and
 * withdraw. What is sent also depends on the capabilities the server lists. The gate tests need no
 * bus: they wrap a small in-memory DesktopNotifications and look at what gets through in each
 * direction.
 */
#include "platform/desktop_notifications.h"

#include "support/fake_notification_server.h"
#include "support/private_bus.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeNotificationServer;

struct NotificationActionsTest : ::testing::Test {
    // Declared first and so destroyed last: the server and the client are gone before the bus they
    // talk over.
    test::PrivateBus bus;
    FakeNotificationServer server;
    std::shared_ptr<DesktopNotifications> notifications;
    std::vector<std::pair<QString, QString>> chosen;

    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so no test touches the unset
        // `notifications`.
        if (!bus.start()) {
            GTEST_SKIP() << "dbus-daemon is not available";
        }
        ASSERT_TRUE(server.serve(bus.connect(QStringLiteral("server"))));
        notifications = DesktopNotifications::overBus(bus.connect(QStringLiteral("client")));
        notifications->onAction = [this](const QString &key, const QString &action) {
            chosen.emplace_back(key, action);
        };
    }

    static DesktopNotification asking()
    {
        return {QStringLiteral("O Tolvar pede aprovação"), QStringLiteral("make deploy"),
                QStringLiteral("x-vellumix.approval"),
                {{QStringLiteral("tolvar-approve"), QStringLiteral("Aprovar")},
                 {QStringLiteral("tolvar-deny"), QStringLiteral("Negar")}},
                true};
    }
};

TEST_F(NotificationActionsTest, ShowsTheActionsAndHintsAndTellsWhichWasChosen)
{
    notifications->show(QStringLiteral("approval-a"), asking());
    // The notification travels over the bus, so the test waits for it to arrive before looking at
    // what was received.
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 1; }));
    // Copied, because the second show adds to server.notified and shown.id is still needed after
    // that.
    const FakeNotificationServer::Notified shown = server.notified.front();
    EXPECT_EQ(shown.summary, "O Tolvar pede aprovação");
    EXPECT_EQ(shown.body, "make deploy");
    // Notify carries its actions as one flat list, each id followed by its label, so two actions
    // make four strings.
    EXPECT_EQ(shown.actions, (QStringList{"tolvar-approve", "Aprovar", "tolvar-deny", "Negar"}));
    EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "dev.tarno.vellumix");
    EXPECT_EQ(shown.hints.value("category").toString(), "x-vellumix.approval");
    EXPECT_EQ(shown.hints.value("sound-name").toString(), "message-new-instant");

    // The server's id is known once it answered; an action on another
    // application's notification is none of ours.
    notifications->show(QStringLiteral("approval-b"), asking());
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 2; }));
    // Id 77 belongs to no notification shown here and must be dropped. It is sent first, so if it
    // were passed on it would stand ahead of the two expected entries in `chosen`.
    server.invoke(77, QStringLiteral("tolvar-approve"));
    // "default" is the action a server reports when the notification itself is clicked. It is not
    // among those asking() offers and is still passed on under the right key.
    server.invoke(shown.id, QStringLiteral("default"));
    server.invoke(server.notified.back().id, QStringLiteral("tolvar-deny"));
    ASSERT_TRUE(test::waitUntil([&] { return chosen.size() == 2; })) << chosen.size();
    EXPECT_EQ(chosen, (std::vector<std::pair<QString, QString>>{{"approval-a", "default"},
                                                                {"approval-b", "tolvar-deny"}}));

    notifications->withdraw(QStringLiteral("approval-a"));
    ASSERT_TRUE(test::waitUntil([&] { return !server.closed.empty(); }));
    // withdraw takes the caller's key and has to close the server's id for it. The list holds
    // exactly that one id, so approval-b was left open.
    EXPECT_EQ(server.closed, std::vector<uint>{shown.id});
}

TEST_F(NotificationActionsTest, AServerWithoutActionsShowsNoButtons)
{
    // The list is replaced before the first show. Without "actions" in it the buttons are left
    // out, but the notification itself still appears.
    server.capabilities = {QStringLiteral("body")};
    notifications->show(QStringLiteral("approval-a"), asking());
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 1; }));
    EXPECT_TRUE(server.notified.front().actions.isEmpty());
    EXPECT_EQ(server.notified.front().summary, "O Tolvar pede aprovação");
}

// A body carries other people's text (an invitation's title): a server that
// reads markup gets it escaped, one that shows plain text gets it as it is.
TEST_F(NotificationActionsTest, ABodyIsEscapedOnlyWhereTheServerReadsMarkup)
{
    const DesktopNotification invite{QStringLiteral("Novo convite"), QStringLiteral("Rui convidou você para o sticky “<b>&”."),
                                     {}, {}, false};
    notifications->show(QStringLiteral("invite-note-1"), invite);
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 1; }));
    EXPECT_EQ(server.notified.back().body, "Rui convidou você para o sticky “<b>&”.");

    server.capabilities << QStringLiteral("body-markup");
    // A fresh client is made after the capability is added, so nothing the first client learned
    // about the server can carry over into this half.
    auto markup = DesktopNotifications::overBus(bus.connect(QStringLiteral("markup client")));
    markup->show(QStringLiteral("invite-note-1"), invite);
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 2; }));
    // The characters <, > and & become entities; the curly quotes and accented letters stay as
    // they are.
    EXPECT_EQ(server.notified.back().body, "Rui convidou você para o sticky “&lt;b&gt;&amp;”.");
}

TEST(NotificationGate, WhileActiveOnlyTheChosenCategoryShows)
{
    // Keeps just the keys of what reaches it, which is enough to count what the gate let through.
    struct Recording final : DesktopNotifications {
        QStringList shown;
        void show(const QString &key, const DesktopNotification &) override { shown.append(key); }
        void withdraw(const QString &) override {}
    };
    struct Case {
        const char *name;
        bool active;
        QString category;
        bool shows;
    };
    // The category matters only while the app is active: then the approval passes, and both the
    // empty category and the invitation are held back. In the background even a notification
    // without a category shows.
    const std::vector<Case> cases{
        {"approval, active", true, "x-vellumix.approval", true},
        {"reminder, active", true, "", false},
        {"invitation, active", true, "x-vellumix.invite", false},
        {"approval, in the background", false, "x-vellumix.approval", true},
        {"reminder, in the background", false, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new inner object for each case, so the count starts at zero and is 1 or 0 for that
        // case alone.
        auto inner = std::make_shared<Recording>();
        const bool active = c.active;
        auto gate = DesktopNotifications::gated(inner, [active] { return active; }, "x-vellumix.approval");
        DesktopNotification notification{"t", "b", c.category, {}, false};
        gate->show("k", notification);
        EXPECT_EQ(inner->shown.size(), c.shows ? 1 : 0);
    }
}

TEST(NotificationGate, PassesTheActionsChosenOn)
{
    struct Silent final : DesktopNotifications {
        void show(const QString &, const DesktopNotification &) override {}
        void withdraw(const QString &) override {}
    };
    auto inner = std::make_shared<Silent>();
    auto gate = DesktopNotifications::gated(inner, [] { return false; }, "x-vellumix.approval");
    QString told;
    // Set after the gate was built, so the gate has to look up its own onAction when an action
    // arrives; a copy taken in gated() would miss this handler.
    gate->onAction = [&told](const QString &key, const QString &action) { told = key + ":" + action; };
    // The test never sets inner->onAction itself: gated() must have put a handler there that
    // forwards to the gate. A chosen action passes on regardless of the category rule.
    inner->onAction("approval-a", "tolvar-approve");
    EXPECT_EQ(told, "approval-a:tolvar-approve");
}

} // namespace
} // namespace vx
