// The copilot's window on a real X server with a window manager (openbox)
// and no compositing manager: it floats at the top centre without taking
// the keyboard, takes it only when its ask field is pressed and gives it
// back, lets clicks through outside the pill and the panel, and opens only
// web links of an answer.

#include "copilot/copilot_panel_controller.h"
#include "copilot/quick_copilot_window.h"
#include "platform/floating_window.h"

#include "copilot_rig.h"
#include "support/log_capture.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "support/window_manager_state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRasterWindow>
#include <QScreen>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace vx {
namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

const test::ProgramDisplay display(kScreenWidth, kScreenHeight);

// The window manager, ended by its pid when the test program ends.
class WindowManager {
public:
    ~WindowManager()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool start()
    {
        if (m_pid > 0) {
            return true;
        }
        const char *arguments[] = {"openbox", "--sm-disable", nullptr};
        return posix_spawnp(&m_pid, "openbox", nullptr, nullptr, const_cast<char **>(arguments), environ) == 0;
    }

private:
    pid_t m_pid = 0;
};

WindowManager &windowManager()
{
    static WindowManager instance;
    return instance;
}

// The meeting's window below: one colour, counting the presses it gets.
class TargetWindow : public QRasterWindow {
public:
    int presses = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor(30, 30, 200));
    }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

void xdotool(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void click(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

class CopilotWindowUiTest : public ::testing::Test, public test::Rig {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(windowManager().start());
        // A window shown before the window manager runs is one it finds there
        // as it starts; shown after, it is a new window the person had no
        // part in, which the window manager does not hand the keyboard to.
        ASSERT_TRUE(test::waitUntil([] { return test::windowManagerRuns(); })) << "the window manager did not start";
        target.setGeometry(0, 0, kScreenWidth, kScreenHeight);
        target.show();
        ASSERT_TRUE(test::waitUntil(
            [&] {
                // As the desktop's task list activates a window: an
                // application's own request without a person's input is
                // refused.
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(target.winId())});
                return target.isExposed() && FloatingWindow::activeWindowId() == quint32(target.winId());
            },
            30000));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("700")});
        panel = makePanel();
    }

    // The panel over the controller, in a real window on the primary screen.
    std::unique_ptr<CopilotPanelController> makePanel()
    {
        CopilotPanelController::Parts parts;
        parts.onStop = [this] { ++stops; };
        parts.openUrl = [this](const QUrl &url) { opened.append(url); };
        parts.makeWindow = [this]() -> std::unique_ptr<CopilotWindow> {
            auto made = std::make_unique<QuickCopilotWindow>(engine);
            window = made.get();
            return made;
        };
        parts.pointerScreen = []() -> std::optional<CopilotScreen> {
            QScreen *screen = QGuiApplication::primaryScreen();
            return CopilotScreen{screen->geometry(), screen->availableGeometry()};
        };
        return std::make_unique<CopilotPanelController>(*controller, std::move(parts));
    }

    void TearDown() override
    {
        panel.reset();
        target.hide();
    }

    QQuickItem *part(const char *name) const { return findItem(window->window()->contentItem(), name); }

    static QQuickItem *findItem(QQuickItem *root, const char *name)
    {
        if (!root) {
            return nullptr;
        }
        if (root->objectName() == QLatin1String(name) && root->isVisible()) {
            return root;
        }
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findItem(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    QPoint onScreen(const char *name, QPointF at = {-1, -1}) const
    {
        const QQuickItem *item = part(name);
        EXPECT_NE(item, nullptr) << name;
        if (!item) {
            return {};
        }
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        return window->window()->position() + item->mapToScene(local).toPoint();
    }

    // The window stands shaped to the pill and the panel, and a part stays
    // put for a moment (its springs have come to rest).
    bool settledWith(const char *name) const
    {
        QQuickWindow *copilot = window->window();
        QPoint last;
        QDeadlineTimer still(0);
        return test::waitUntil(
            [&] {
                const bool ready = copilot->isExposed() && part(name) && part(name)->opacity() > 0.99 &&
                                   part("copilotPanel") && part("copilotPanel")->opacity() > 0.99 &&
                                   copilot->mask() == window->shapes() &&
                                   window->shapes().contains(onScreen(name) - copilot->position());
                if (!ready || onScreen(name) != last) {
                    last = onScreen(name);
                    still.setRemainingTime(400);
                    return false;
                }
                return still.hasExpired();
            },
            30000);
    }

    QQmlEngine engine;
    TargetWindow target;
    QuickCopilotWindow *window = nullptr;
    std::unique_ptr<CopilotPanelController> panel;
    int stops = 0;
    QList<QUrl> opened;
};

TEST_F(CopilotWindowUiTest, FloatsAtTheTopAndTakesTheKeyboardOnlyForTheAskField)
{
    goLive();
    panel->show();
    QQuickWindow *copilot = window->window();
    ASSERT_TRUE(settledWith("copilotAsk"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(copilot->geometry(), QRect(screen.width() / 2 - 430, 4, 860, 760));
    EXPECT_TRUE(controller->panelVisible());
    // Once the window manager has taken it in, it has decided where the
    // keyboard goes.
    ASSERT_TRUE(test::waitUntil([&] { return test::keptOnEveryWorkspace(*copilot); })) << "the window manager never took the window in";
    EXPECT_EQ(FloatingWindow::activeWindowId(), quint32(target.winId()));

    // A click outside the shapes reaches the window below.
    const QPoint outside = copilot->position() + QPoint(60, 560);
    ASSERT_FALSE(window->shapes().contains(outside - copilot->position()));
    const int before = target.presses;
    click(outside);
    EXPECT_TRUE(test::waitUntil([&] { return target.presses == before + 1; }, 15000));

    // Pressing the field takes the keyboard; typing reaches it.
    click(onScreen("copilotAsk"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return FloatingWindow::activeWindowId() == quint32(copilot->winId()) && part("copilotAsk")->hasActiveFocus(); },
        15000));
    xdotool({QStringLiteral("type"), QStringLiteral("prazo")});
    EXPECT_TRUE(test::waitUntil([&] { return panel->view()->question() == QStringLiteral("prazo"); }, 15000));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(test::waitUntil([&] { return !turns->sent.isEmpty(); }, 15000));
    EXPECT_TRUE(panel->view()->question().isEmpty());

    // Leaving gives it back.
    click(outside);
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return FloatingWindow::activeWindowId() == quint32(target.winId()) &&
                   copilot->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        },
        15000));

    panel->hide();
    EXPECT_TRUE(test::waitUntil([&] { return !copilot->isVisible(); }, 15000));
    EXPECT_FALSE(controller->panelVisible());
}

// The pause button's tip shows whole, between the pill and the panel and
// over the panel, not cut off where neither is.
TEST_F(CopilotWindowUiTest, TheButtonsTipShowsWhole)
{
    goLive();
    panel->show();
    QQuickWindow *copilot = window->window();
    ASSERT_TRUE(settledWith("copilotPause"));
    const QQuickItem *pill = part("copilotPill");
    ASSERT_NE(pill, nullptr);
    // In the gap under the pill, below the button.
    const QPoint gap(onScreen("copilotPause").x(), window->window()->position().y() + int(pill->mapToScene(QPointF(0, pill->height())).y()) + 6);
    ASSERT_FALSE(window->shapes().contains(gap - copilot->position()));
    xdotool({QStringLiteral("mousemove"), QString::number(onScreen("copilotPause").x()),
             QString::number(onScreen("copilotPause").y())});
    EXPECT_TRUE(test::waitUntil(
        [&] { return window->shapes().contains(gap - copilot->position()) && copilot->mask() == window->shapes(); }, 15000))
        << "the tip is cut off by the window's shape";
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("700")});
    EXPECT_TRUE(test::waitUntil([&] { return !window->shapes().contains(gap - copilot->position()); }, 15000));
}

TEST_F(CopilotWindowUiTest, OnlyWebLinksOfAnAnswerOpen)
{
    goLive();
    controller->act(CopilotAction::assist);
    turns->deliver(CopilotEvent::makeAnswer(
        QStringLiteral("[site](https://exemplo.com/a)\n\n[arquivo](file:///etc/passwd)")));
    panel->show();
    ASSERT_TRUE(settledWith("copilotAnswer"));
    QList<QQuickItem *> texts;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("copilotAnswerText")) {
            texts.append(item);
        }
        for (QQuickItem *child : item->childItems()) {
            collect(child);
        }
    };
    collect(window->window()->contentItem());
    ASSERT_EQ(texts.size(), 2);
    // The first glyphs of each paragraph are its link's label.
    const QPoint web = window->window()->position() + texts[0]->mapToScene(QPointF(6, 8)).toPoint();
    const QPoint file = window->window()->position() + texts[1]->mapToScene(QPointF(6, 8)).toPoint();
    click(file);
    click(web);
    EXPECT_TRUE(test::waitUntil([&] { return !opened.isEmpty(); }, 15000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://exemplo.com/a"))});
}

// The window goes with its panel controller, shown or not, before the view
// model its bindings read: nothing in it reads a model that is gone.
TEST_F(CopilotWindowUiTest, GoesWithoutReadingAModelThatIsGone)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        panel = makePanel();
        goLive();
        panel->show();
        ASSERT_TRUE(settledWith("copilotAsk"));
        if (!shown) {
            panel->hide();
            ASSERT_TRUE(test::waitUntil([&] { return !window->window()->isVisible(); }, 15000));
        }
        test::LogCapture log;
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).left(2000).toStdString();
        controller->cancel();
    }
}

} // namespace
} // namespace vx
