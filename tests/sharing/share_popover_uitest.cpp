/*
 * Drives the popover's QML in a shown window, over a ShareSheetModel that talks to a fake host on
 * a manual clock. Keys and clicks enter through the window, the sheet turns them into requests
 * that the host lists in its calls, and an answer lands when the test moves the clock by 100 ms.
 * The item tree is then searched again for what changed. It is one long scenario, so a step relies
 * on the state that the steps before it left behind.
 */
#include "sharing/share_sheet_model.h"

#include "fake_share_host.h"
#include "ui/item_tree.h"
#include "support/slowdown.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::member;

// The item as the window shows it now: lists lay out their rows when the
// window is polished, which a grab does at once.
QQuickItem *part(QQuickWindow *window, const QString &name)
{
    window->grabWindow();
    QQuickItem *item = findShownItem(window->contentItem(), name);
    // A miss is recorded but doesn't stop the test, so the caller still gets the null and has to
    // cope with it.
    EXPECT_NE(item, nullptr) << name.toStdString();
    return item;
}

void clickOn(QQuickWindow *window, QQuickItem *item)
{
    // This leaves only the helper: the test goes on without the click.
    ASSERT_NE(item, nullptr);
    // The click takes a position in the window, while an item's own position is relative to its
    // parent, hence the mapping to the scene.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// The sticky's popover beside its share button: typed addresses and recent
// collaborators are invited, a member is removed from their row, a failure
// shows under the field, and Escape asks to close.
TEST(SharePopover, InvitesRemovesAndShowsFailures)
{
    test::ManualClock clock;
    test::FakeShareHost host(clock);
    host.me = QStringLiteral("u-ana");
    Note note;
    note.id = QStringLiteral("n1");
    note.role = QStringLiteral("owner");
    note.members = {member("u-ana", "Ana", "ana@x.io", "owner"), member("u-bia", "Bia", "bia@x.io")};
    host.notes[note.id] = note;
    Note other;
    other.id = QStringLiteral("n2");
    other.members = {member("u-davi", "Davi", "davi@x.io")};
    host.notes[other.id] = other;

    // Declared before the popover, which holds pointers to the sheet and its recents and so has to
    // be destroyed first.
    ShareSheetModel sheet(host, note.id);
    int closes = 0;
    QObject::connect(&sheet, &ShareSheetCore::closeRequested, [&closes] { ++closes; });

    QQuickWindow sticky;
    sticky.setGeometry(200, 200, 332, 294);
    // The anchor is on the stack and yet a child of the window's content. Declared after the
    // window, it is destroyed first and leaves its parent before that could delete it.
    QQuickItem anchor(sticky.contentItem());
    anchor.setPosition(QPointF(180, 16));
    anchor.setSize(QSizeF(22, 22));
    sticky.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sticky, vx::test::slower(5000)));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/SharePopover.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> popover(component.createWithInitialProperties(
        {{QStringLiteral("sheet"), QVariant::fromValue(static_cast<ShareSheetCore *>(&sheet))},
         {QStringLiteral("recents"), QVariant::fromValue(sheet.recents())},
         {QStringLiteral("anchor"), QVariant::fromValue(&anchor)}}));
    ASSERT_TRUE(popover) << component.errorString().toStdString();
    popover->setProperty("open", true);
    auto *window = popover->property("window").value<QQuickWindow *>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));

    EXPECT_EQ(window->title(), QStringLiteral("Compartilhar sticky"));
    EXPECT_EQ(window->width(), 300);
    // The anchor's top (16), its height (22) and a gap of 6: with the sticky at 200 the popover
    // starts at 244.
    EXPECT_EQ(window->y(), sticky.y() + 16 + 22 + 6);
    QQuickItem *field = part(window, QStringLiteral("shareEmail"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_FALSE(part(window, QStringLiteral("shareInvite"))->isEnabled());
    EXPECT_NE(part(window, QStringLiteral("person:u-bia")), nullptr);
    EXPECT_NE(part(window, QStringLiteral("recent:davi@x.io")), nullptr);

    // A typed address, sent with Return.
    for (const char key : QByteArrayLiteral("zeca@x.io")) {
        // The keys go to the window and reach the field only because it has the focus, as checked
        // above.
        QTest::keyClick(window, key);
    }
    EXPECT_EQ(sheet.email(), QStringLiteral("zeca@x.io"));
    EXPECT_TRUE(part(window, QStringLiteral("shareInvite"))->isEnabled());
    QTest::keyClick(window, Qt::Key_Return);
    // The request is already out before the clock moves; clearing the field and adding the row
    // wait for the answer.
    EXPECT_EQ(host.calls, (QStringList{"invite n1 zeca@x.io"}));
    clock.advance(100ms);
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_NE(part(window, QStringLiteral("person:zeca@x.io")), nullptr);

    // One click on a recent collaborator.
    clickOn(window, part(window, QStringLiteral("recent:davi@x.io")));
    EXPECT_EQ(host.calls.last(), QStringLiteral("invite n1 davi@x.io"));
    clock.advance(100ms);

    // A removal the service refuses: the message shows under the field.
    host.failures.push_back(APIError::offline());
    QQuickItem *bia = part(window, QStringLiteral("person:u-bia"));
    // The button's name doesn't say whose it is, so the search starts at Bia's row.
    clickOn(window, findShownItem(bia, QStringLiteral("personAction")));
    EXPECT_EQ(host.calls.last(), QStringLiteral("remove n1 u-bia"));
    EXPECT_NE(findShownItem(bia, QStringLiteral("personBusy")), nullptr);
    clock.advance(100ms);
    EXPECT_NE(part(window, QStringLiteral("shareError")), nullptr);
    EXPECT_EQ(part(window, QStringLiteral("shareErrorText"))->property("text").toString(),
              QStringLiteral("Sem conexão com o servidor."));

    QTest::keyClick(window, Qt::Key_Escape);
    // The count starts at zero and is read only here, so it also shows that no invitation, removal
    // or failure asked to close.
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace vx
