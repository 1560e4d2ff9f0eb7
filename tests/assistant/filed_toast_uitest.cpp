/*
 * Drives the real toast window with real QML items, while the filings behind it run on a scripted
 * service and virtual time. One test brings a filing to a given phase, renders the window,
 * compares the visible items and title with the phase, and clicks the buttons it finds. The other
 * swaps and removes views to check how long the toast item lives. A view is attached before the
 * window is shown and detached before the view is destroyed.
 */
#include "assistant/quick_filed_toast_window.h"
#include "scripted_filing_api.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::moved;

// Finds an item by its object name, hidden ones included, so callers check visibility themselves.
// A missing item fails the test but still comes back as null: ASSERT can't be used in a function
// that returns a value.
QQuickItem *part(QQuickWindow *window, const char *name)
{
    auto *item = window->findChild<QQuickItem *>(QLatin1String(name));
    EXPECT_NE(item, nullptr) << name;
    return item;
}

// The toast's window with a real view, in each phase a filing reaches.
TEST(FiledToastWindow, ShowsTheMarkAndActionsOfThePhase)
{
    struct Case {
        const char *name;
        std::function<void(test::ScriptedFilingAPI &)> script;
        bool undo;
        QStringList shown;
        QString title;
    };
    // `shown` has to list the names in the order of `parts` below, because the lists are compared
    // as a whole. The detail line appears for the filed case because its move names a person the
    // note is now shared with.
    const Case cases[] = {
        {"filing", [](auto &api) { api.moves = {moved("r1")}; }, false, {"filedToastProgress"},
         "Arquivando em Casa…"},
        {"filed", [](auto &api) { api.moves = {moved("r1", {"u2"})}; api.runs = {ScribeRun::Status::done}; },
         false, {"filedToastDot", "filedToastView", "filedToastUndo", "filedToastDetail"}, "Arquivado em Casa"},
        {"failed", [](auto &api) { api.moves = {moved("r1")}; api.runs = {ScribeRun::Status::failed}; }, false,
         {"filedToastDot", "filedToastRetry", "filedToastClose"}, "Não deu para organizar."},
        {"refused", [](auto &api) { api.moves = {APIError::offline()}; }, false,
         {"filedToastDot", "filedToastDetail"}, "Não deu para arquivar em Casa."},
        {"undo failed", [](auto &api) { api.moves = {moved("r1")}; api.runs = {ScribeRun::Status::done}; }, true,
         {"filedToastDot", "filedToastUndo", "filedToastClose"}, "Não deu para desfazer."},
    };
    const char *parts[] = {"filedToastProgress", "filedToastDot",   "filedToastView",  "filedToastUndo",
                           "filedToastRetry",    "filedToastClose", "filedToastDetail"};
    QQmlEngine engine;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualClock clock;
        auto api = std::make_shared<test::ScriptedFilingAPI>(clock);
        c.script(*api);
        auto filing = std::make_shared<NoteFiling>(api, clock, "n1", "p1", "Casa", 2000ms, 180000ms);
        CancelSource polling;
        test::start(filing->start(polling.token()));
        // One polling interval, enough for the first read of the run to settle the done and failed
        // cases; without a scripted run the filing is still in progress.
        clock.advance(2s);
        if (c.undo) {
            // No undo answer is scripted, and the filing ends in the phase of a failed undo.
            test::start(filing->undo());
        }
        QStringList actions;
        FiledToastView::Actions given;
        // Only view and close are wired, as these are the two buttons clicked below; no case shows
        // both.
        given.view = [&actions] { actions << "view"; };
        given.close = [&actions] { actions << "close"; };
        FiledToastView view(filing, given);
        QuickFiledToastWindow window(engine);
        window.setView(&view);
        window.setFrame({100, 100, 460, 90});
        window.orderFront();
        // Lays the scene out and renders it once, as a frame would.
        window.window()->grabWindow();

        QStringList shown;
        for (const char *name : parts) {
            if (QQuickItem *item = part(window.window(), name); item && item->isVisible()) {
                shown << name;
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(part(window.window(), "filedToastTitle")->property("text").toString(), c.title);
        for (const char *name : {"filedToastView", "filedToastClose"}) {
            QQuickItem *button = part(window.window(), name);
            if (button->isVisible()) {
                // The click needs window coordinates, so the button's own centre is mapped through
                // the scene, whatever items it is nested in.
                const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
                QTest::mouseClick(window.window(), Qt::LeftButton, {}, centre.toPoint());
            }
        }
        QStringList clicked;
        if (c.shown.contains("filedToastView")) {
            clicked << "view";
        }
        if (c.shown.contains("filedToastClose")) {
            clicked << "close";
        }
        EXPECT_EQ(actions, clicked);
        // The view is a local of this round, so the window lets go of it first; cancelling then
        // ends the reads of a filing that is still polling.
        window.setView(nullptr);
        polling.cancel();
    }
}

// The window keeps one toast while filings follow each other, so that its
// size springs from one to the next, and has none once it has no filing;
// the toast never reads a filing that is gone.
TEST(FiledToastWindow, KeepsItsToastAcrossFilingsAndDropsItWithoutOne)
{
    // Stands before the engine so that it also catches what QML logs while the toast is being
    // created.
    test::LogCapture log;
    QQmlEngine engine;
    test::ManualClock clock;
    auto api = std::make_shared<test::ScriptedFilingAPI>(clock);
    api->moves = {moved("r1"), moved("r2")};
    auto first = std::make_shared<NoteFiling>(api, clock, "n1", "p1", "Casa", 2000ms, 180000ms);
    auto second = std::make_shared<NoteFiling>(api, clock, "n2", "p2", "Trabalho", 2000ms, 180000ms);
    CancelSource polling;
    test::start(first->start(polling.token()));
    test::start(second->start(polling.token()));
    clock.advance(2s);

    QuickFiledToastWindow window(engine);
    EXPECT_EQ(window.window()->findChild<QQuickItem *>(QStringLiteral("filedToast")), nullptr);
    {
        auto firstView = std::make_unique<FiledToastView>(first, FiledToastView::Actions{});
        auto secondView = std::make_unique<FiledToastView>(second, FiledToastView::Actions{});
        window.setView(firstView.get());
        window.orderFront();
        window.window()->grabWindow();
        QQuickItem *toast = part(window.window(), "filedToast");
        EXPECT_EQ(part(window.window(), "filedToastTitle")->property("text").toString(), "Arquivando em Casa…");

        // The window moves to the second view before the first is destroyed. The render after that
        // would make any binding still on the old view show up in the log.
        window.setView(secondView.get());
        firstView.reset();
        window.window()->grabWindow();
        // The same pointer as before the swap: the item was given new content, not built again.
        EXPECT_EQ(part(window.window(), "filedToast"), toast);
        EXPECT_EQ(part(window.window(), "filedToastTitle")->property("text").toString(), "Arquivando em Trabalho…");

        window.setView(nullptr);
    }
    window.window()->grabWindow();
    // deleteLater() takes effect only when the event loop handles it, and no loop runs here, so
    // the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.window()->findChild<QQuickItem *>(QStringLiteral("filedToast")), nullptr);
    polling.cancel();
    // QML warnings name the .qml file they come from, so one line with that suffix means a binding
    // failed on the way.
    EXPECT_TRUE(log.lines().filter(QStringLiteral(".qml")).isEmpty()) << log.lines().join(u'\n').toStdString();
}

} // namespace
} // namespace vx
