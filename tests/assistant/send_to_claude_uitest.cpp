/*
 * Opens the send-to-Claude popover for real: a sheet fed by a fake host on a manual clock, the QML
 * component from the resources, and synthetic clicks and keys on its window. The host's canned
 * data is set before the sheet refreshes, and the refresh comes before the QML is created, so the
 * popover opens on loaded state. Results are read from item properties, the host's trail and the
 * sheet's closeRequested signal.
 */
#include "assistant/send_to_claude_sheet.h"
#include "claude_task_rows.h"
#include "fake_send_to_claude_host.h"
#include "support/run_task.h"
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

// A missing item is reported by name but still returned as null, since EXPECT does not end the
// test. A caller that needs the item asserts on it again, as the approval button below does.
QQuickItem *part(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = findItem(window->contentItem(), name);
    EXPECT_NE(item, nullptr) << name.toStdString();
    return item;
}

// The popover as the sticky's menu opens it: its own window beside the
// menu button, with the request waiting on the sticky, the executor's state
// and the send button; the approval button hands the request to its prompt.
TEST(SendToClaudePopover, ShowsTheWaitingRequestAndTheStateBesideItsAnchor)
{
    test::ManualClock clock;
    test::FakeSendToClaudeHost host(clock);
    Note note;
    note.id = QStringLiteral("n1");
    note.folderId = QStringLiteral("fA");
    host.sticky = note;
    host.rows = {test::claudeTask(QStringLiteral("n1"), QStringLiteral("b1"), QStringLiteral("Escrever testes"))};
    AgentLiveStatus status;
    status.online = true;
    status.projects = {AgentProject{QStringLiteral("site"), QStringLiteral("fA"), QStringLiteral("/src/site")}};
    host.status = status;
    host.pending = {{QStringLiteral("a1"), AgentApproval::Kind::command, QStringLiteral("n1"), std::nullopt,
                     QStringLiteral("make deploy"), 1}};

    SendToClaudeSheet sheet(host, QStringLiteral("n1"));
    // Shared by both ways of closing: 1 after the approval, 2 after Escape.
    int closes = 0;
    QObject::connect(&sheet, &SendToClaudeSheet::closeRequested, [&closes] { ++closes; });
    test::start(sheet.refresh());
    clock.runDue();

    QQuickWindow sticky;
    sticky.setGeometry(200, 200, 332, 294);
    QQuickItem anchor(sticky.contentItem());
    anchor.setPosition(QPointF(250, 16));
    anchor.setSize(QSizeF(22, 22));
    sticky.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sticky, vx::test::slower(5000)));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Assistant/SendToClaudePopover.qml")));
    // Declared after the engine, the anchor and the sheet, so it is destroyed before the objects
    // it is bound to.
    std::unique_ptr<QObject> popover(component.createWithInitialProperties(
        {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}, {QStringLiteral("anchor"), QVariant::fromValue(&anchor)}}));
    ASSERT_TRUE(popover) << component.errorString().toStdString();
    popover->setProperty("open", true);
    auto *window = popover->property("window").value<QQuickWindow *>();
    ASSERT_NE(window, nullptr);
    // Grabbing forces a frame, so layout has run before sizes and visibility are read.
    window->grabWindow();

    EXPECT_EQ(window->width(), 380);
    // The y below is 16 (anchor top) + 22 (its height) + 6 (gap), 44 under the sticky's own y,
    // which is read back because a window manager may have moved it from 200.
    EXPECT_TRUE(window->transientParent() == &sticky);
    // Below the anchor, the popup's own gap apart.
    EXPECT_EQ(window->y(), sticky.y() + 16 + 22 + 6);
    EXPECT_TRUE(part(window, QStringLiteral("sheetApprovals"))->isVisible());
    EXPECT_EQ(part(window, QStringLiteral("sheetStatusLabel"))->property("text").toString(), QStringLiteral("Conectado"));
    EXPECT_FALSE(part(window, QStringLiteral("sheetLoading"))->isVisible());
    EXPECT_TRUE(part(window, QStringLiteral("sheetSend"))->isEnabled());
    EXPECT_EQ(part(window, QStringLiteral("sheetReceive"))->property("text").toString(),
              QStringLiteral("1 tarefas abertas e o recado do sticky"));
    EXPECT_FALSE(part(window, QStringLiteral("sheetDelegated"))->isVisible());

    QQuickItem *approve = part(window, QStringLiteral("approve:a1"));
    ASSERT_NE(approve, nullptr);
    // Mouse events take window coordinates, so the button's centre is mapped out of its own.
    const QPointF center = approve->mapToScene(QPointF(approve->width() / 2, approve->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, center.toPoint());
    EXPECT_EQ(host.trail.last(), QStringLiteral("approve a1"));
    EXPECT_EQ(closes, 1);

    // Escape asks the sheet to close, as a click outside does.
    popover->setProperty("open", false);
    popover->setProperty("open", true);
    window = popover->property("window").value<QQuickWindow *>();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(closes, 2);
}

} // namespace
} // namespace vx
