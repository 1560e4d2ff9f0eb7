#include "assistant/quick_filed_toast_window.h"
#include "scripted_filing_api.h"
#include "support/run_task.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::moved;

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
        clock.advance(2s);
        if (c.undo) {
            test::start(filing->undo());
        }
        QStringList actions;
        FiledToastView::Actions given;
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
        window.setView(nullptr);
        polling.cancel();
    }
}

} // namespace
} // namespace vx
