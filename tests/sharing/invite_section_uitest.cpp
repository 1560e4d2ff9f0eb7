/*
 * Loads the real QML section in a window and works it as a person would, by finding items by name
 * and clicking them. A click goes through the model's callback to the store and on to the scripted
 * service, and the result comes back as rows, a badge count and the visibility of the section. A
 * reply has to be queued before the click that uses it, and it arrives only when the virtual clock
 * is advanced. Items are looked up again after a change, since the rows may have moved.
 */
#include "sharing/invite_list_model.h"
#include "sharing/invites_store.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "scripted_invites_api.h"
#include "support/manual_clock.h"
#include "ui/item_tree.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

PendingInvite invitation(InviteKind kind, const char *id, const char *title, qint64 createdAt)
{
    PendingInvite made;
    made.kind = kind;
    made.id = QLatin1String(id);
    made.title = QString::fromUtf8(title);
    made.inviterName = QStringLiteral("Bruno");
    made.createdAt = createdAt;
    return made;
}

// The section as the files pane shows it, over a store whose answers go to
// a scripted service on virtual time.
struct InviteSectionTest : ::testing::Test {
    test::ManualClock clock;
    std::shared_ptr<test::ScriptedInvitesAPI> api = std::make_shared<test::ScriptedInvitesAPI>(clock);
    InvitesStore store{api};
    QStringList failures;
    InviteListModel model{store, [this](const PendingInvite &invite, bool accept) {
                              // The callback returns at once while the answer runs as a task of
                              // its own. A refusal thrown by the store ends here as a user
                              // message, which stands for what the application would show.
                              spawn(lcApp(), "answer", [this, invite, accept]() -> QCoro::Task<> {
                                  try {
                                      co_await store.answer(invite, accept);
                                  } catch (const APIError &error) {
                                      failures << error.userMessage();
                                  }
                              });
                          }};
    QQmlEngine engine;
    std::unique_ptr<QObject> made;
    QQuickWindow window;
    QQuickItem *section = nullptr;

    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/InviteSection.qml")));
        // A qrc address loads synchronously, so the component is either ready here or has failed
        // with a message worth printing.
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // The model is passed as an initial property so that it is already there when the
        // section's bindings first run.
        made.reset(component.createWithInitialProperties({{QStringLiteral("invites"), QVariant::fromValue(&model)}}));
        section = qobject_cast<QQuickItem *>(made.get());
        ASSERT_NE(section, nullptr);
        // This sets the visual parent only; the section is still owned by "made".
        section->setParentItem(window.contentItem());
        section->setWidth(260);
        window.resize(260, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Members are destroyed in reverse order, which would take the window before the section shown
    // in it. Resetting here removes the section while the window, engine and model are still
    // alive.
    void TearDown() override { made.reset(); }

    // The item as the window shows it now (lists lay out when polished).
    QQuickItem *shown(const QString &name, QQuickItem *in = nullptr)
    {
        window.grabWindow();
        // Rows repeat the same item names, so passing a row as "in" picks the button or label of
        // that row alone.
        return findShownItem(in ? in : window.contentItem(), name);
    }
    QString badge() { return shown("inviteBadge")->property("count").toString(); }
    void click(QQuickItem *item)
    {
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
};

TEST_F(InviteSectionTest, ShowsOnlyWhileInvitationsWaitAndAnswersFromTheRows)
{
    EXPECT_FALSE(section->isVisible());
    store.apply(NoteEvent{NoteEvent::InviteUpsert{invitation(InviteKind::note, "n1", "Festa", 2)}});
    store.apply(NoteEvent{NoteEvent::InviteUpsert{invitation(InviteKind::folder, "f1", "Obra", 1)}});
    ASSERT_TRUE(section->isVisible());
    EXPECT_EQ(badge(), "2");
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(shown("inviteBadge"));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), "2 convites");
    QQuickItem *first = shown("invite:0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shown("inviteTitle", first)->property("text").toString(), "Festa");
    EXPECT_EQ(shown("inviteSubtitle", first)->property("text").toString(), "Nota de Bruno");
    EXPECT_EQ(first->property("accessibleName").toString(), "Bruno convidou você para o sticky “Festa”.");

    // Accepted: the row goes at once.
    api->replies.push_back({100ms, std::nullopt});
    click(shown("inviteAccept", first));
    // The request is out before any virtual time passes, so the lists below show the state while
    // the reply is still away.
    EXPECT_EQ(api->answersSent, QStringList{"accept note/n1"});
    EXPECT_EQ(badge(), "1");
    EXPECT_EQ(shown("inviteTitle", shown("invite:0"))->property("text").toString(), "Obra");
    clock.advance(100ms);

    // Refused: the row comes back and the reason reaches the application.
    api->replies.push_back({100ms, APIError::server(500, "internal", "o servidor caiu")});
    click(shown("inviteDecline", shown("invite:0")));
    // The only row left at once, so the section hides until the refusal brings the invitation
    // back.
    EXPECT_FALSE(section->isVisible());
    clock.advance(100ms);
    ASSERT_TRUE(section->isVisible());
    EXPECT_EQ(badge(), "1");
    // The user message capitalises the service's text and closes it with a full stop.
    EXPECT_EQ(failures, QStringList{"O servidor caiu."});
}

TEST_F(InviteSectionTest, ARowWhoseAnswerIsAwayHasItsButtonsDisabled)
{
    const PendingInvite festa = invitation(InviteKind::note, "n1", "Festa", 2);
    store.apply(NoteEvent{NoteEvent::InviteUpsert{festa}});
    api->replies.push_back({100ms, std::nullopt});
    click(shown("inviteAccept", shown("invite:0")));
    // Back over the socket before the service replied.
    store.apply(NoteEvent{NoteEvent::InviteUpsert{festa}});
    QQuickItem *row = shown("invite:0");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(shown("inviteAccept", row)->isEnabled());
    EXPECT_FALSE(shown("inviteDecline", row)->isEnabled());
    click(shown("inviteDecline", row));
    // Still one request: the click on the disabled button sent nothing.
    EXPECT_EQ(api->answersSent.size(), 1);
    clock.advance(100ms);
    // The answer succeeded, yet the row stays, because the invitation was announced after the
    // answer was given.
    EXPECT_TRUE(shown("inviteAccept", row)->isEnabled());
}

} // namespace
} // namespace vx
