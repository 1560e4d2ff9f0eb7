// The pill's panel on a real X server with a window manager (openbox) and no
// compositing manager: where it appears, that it leaves the keyboard where it
// was, lets clicks through outside its shapes and shows the desktop there,
// copies a result, and plays a whole dictation on real timers.

#include "dictation/pill_panel.h"
#include "dictation/quick_pill_window.h"
#include "platform/floating_window.h"

#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "support/window_manager_state.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRasterWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace vx {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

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

// The window the user dictates into: one colour, counting the presses it gets.
class TargetWindow : public QRasterWindow {
public:
    int presses = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor(200, 30, 30));
    }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

bool isTargetColour(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 70 && qBlue(pixel) < 70;
}

void click(QPoint at)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
}

void movePointer(QPoint to)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

class PillWindowUiTest : public ::testing::Test {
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
        // Until the window manager runs and has made the target active.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                // As the desktop's task list activates a window: an
                // application's own request without a person's input is
                // refused.
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(target.winId())});
                return target.isExposed() && FloatingWindow::activeWindowId() == quint32(target.winId());
            },
            30000));
        movePointer({5, 5});

        clock = Clock::live();
        panel = std::make_unique<PillPanelController>(*clock, PillScreens::live(), [this] {
            auto made = std::make_unique<QuickPillWindow>(engine);
            window = made.get();
            return made;
        });
    }

    void TearDown() override
    {
        panel.reset();
        target.hide();
    }

    QQuickItem *part(const char *name) const
    {
        return window->part(QLatin1String(name));
    }

    // Where a part of the pill stands on the screen, at its centre.
    QPoint onScreen(const char *name) const
    {
        const QQuickItem *item = part(name);
        EXPECT_NE(item, nullptr) << name;
        if (!item) {
            return {};
        }
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        return window->window()->position() + centre.toPoint();
    }

    // Waits until the panel stands where it was placed, shaped to its parts,
    // with `name` shown and taking the pointer: then a click on it lands.
    // With `reach`, the pointer follows the part as a person's hand would on
    // its way to click it, and rests on the pill: a result or a receipt
    // waits for it, however long the machine takes to settle.
    bool settledWith(const char *name, bool reach = false) const
    {
        const QRect frame = PillPanelController::frameOn(
            *PillPanelController::chooseScreen(PillScreens::live()->screens(), std::nullopt));
        QQuickWindow *pill = window->window();
        // The part also stays put for a moment: its springs have come to rest.
        QPoint last;
        QDeadlineTimer still(0);
        bool reached = false;
        const bool settled = test::waitUntil(
            [&] {
                const bool ready = pill->isVisible() && pill->geometry() == frame && shows(name)
                    && window->shapes().contains(onScreen(name) - pill->position())
                    && pill->mask() == window->shapes();
                if (!ready || onScreen(name) != last) {
                    last = onScreen(name);
                    // From the moment it starts to appear.
                    if (reach && part(name) && part(name)->isVisible()) {
                        movePointer(last);
                        reached = true;
                    }
                    still.setRemainingTime(400);
                    return false;
                }
                return still.hasExpired() && (!reach || panel->model()->isHovering());
            },
            30000);
        EXPECT_TRUE(settled) << "exposed " << pill->isExposed() << " at " << pill->geometry().x() << "," << pill->geometry().y() << " shown "
                             << shows(name) << " shaped " << (pill->mask() == window->shapes()) << " reached "
                             << reached << " hovering " << panel->model()->isHovering();
        return settled;
    }

    bool shows(const char *name) const
    {
        const QQuickItem *item = part(name);
        return item && item->isVisible() && item->opacity() > 0.99 && item->parentItem()->opacity() > 0.99;
    }

    TargetWindow target;
    QQmlEngine engine;
    std::shared_ptr<Clock> clock;
    QuickPillWindow *window = nullptr;
    std::unique_ptr<PillPanelController> panel;
};

TEST_F(PillWindowUiTest, FloatsAtTheBottomCentreWithoutTakingTheKeyboard)
{
    PillSession session(*clock);
    session.show(PillSession::Notice::none);
    panel->present(session);
    QQuickWindow *pill = window->window();
    ASSERT_TRUE(settledWith("pillCapsule"));

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect expected(available.x() + available.width() / 2 - 330, available.bottom() + 1 - 24 - 300, 660, 300);
    EXPECT_EQ(pill->geometry(), expected);
    EXPECT_TRUE(pill->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Once the window manager has taken the panel in, it has decided where
    // the keyboard goes.
    ASSERT_TRUE(test::waitUntil([&] { return test::keptOnEveryWorkspace(*pill); })) << "the window manager never took the window in";
    EXPECT_EQ(FloatingWindow::activeWindowId(), quint32(target.winId()));
    EXPECT_FALSE(pill->isActive());

    // Inside the panel, outside the pill's shapes: the click and the picture
    // are the window's below.
    // The window manager maps and shapes its frame of the panel in its own
    // time: then the pill stands drawn over the target, and only there.
    const QPoint outside = expected.topLeft() + QPoint(40, 60);
    const QPoint capsule = onScreen("pillCapsule");
    ASSERT_TRUE(target.geometry().contains(outside));
    ASSERT_TRUE(target.geometry().contains(capsule));
    QImage screen;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return isTargetColour(screen.pixel(outside)) && !isTargetColour(screen.pixel(capsule));
        },
        30000))
        << std::hex << screen.pixel(outside) << " " << screen.pixel(capsule);
    const int before = target.presses;
    click(outside);
    EXPECT_TRUE(test::waitUntil([&] { return target.presses == before + 1; }, 15000));
    movePointer({5, 5});
    EXPECT_TRUE(window->shapes().contains(capsule - pill->position()));
    EXPECT_FALSE(window->shapes().contains(outside - pill->position()));

    session.hide();
    EXPECT_TRUE(test::waitUntil([&] { return !pill->isVisible(); }, 15000));
}

TEST_F(PillWindowUiTest, CopyPutsTheTextOnTheClipboardAndHides)
{
    PillSession session(*clock);
    session.show(PillSession::Notice::none);
    panel->present(session);
    session.settle(PillSession::Problem::pasteRefused, QStringLiteral("olá mundo"));
    QQuickWindow *pill = window->window();
    ASSERT_TRUE(settledWith("pillCopy", true));

    click(onScreen("pillCopy"));
    EXPECT_TRUE(test::waitUntil(
        [&] { return QGuiApplication::clipboard()->text() == QStringLiteral("olá mundo") && !pill->isVisible(); },
        15000));
    EXPECT_EQ(session.phase().kind, PillSession::Phase::Kind::hidden);
    EXPECT_EQ(FloatingWindow::activeWindowId(), quint32(target.winId()));
}

// A whole dictation as its owner drives it, on the live clock: listening,
// words, finalising, the receipt, "Desfazer" and "Desfeito", which goes by
// itself two seconds later.
TEST_F(PillWindowUiTest, PlaysADictationToItsUndoneReceipt)
{
    PillSession session(*clock);
    QStringList undone;
    // From the undo on, "Desfeito" stays for two seconds of the pill's own
    // clock; the test's steps meanwhile take as long as the machine makes them.
    QElapsedTimer sinceUndone;
    session.onResult = [&](const QString &, qint64) { session.beginSending(); };
    session.onUndo = [&](const QString &runId) {
        sinceUndone.start();
        undone << runId;
        PillSession::Filed filed = session.phase().receipt;
        filed.undone = true;
        session.setPhase(PillSession::Phase::filed(filed));
    };
    QQuickWindow *pill = nullptr;

    session.show(PillSession::Notice::none);
    panel->present(session);
    pill = window->window();
    ASSERT_TRUE(settledWith("pillCapsule"));

    AggregatedUpdate words;
    words.displayText = QStringLiteral("ideias para o lançamento");
    words.stableText = QStringLiteral("ideias para");
    session.apply(words);
    ASSERT_TRUE(test::waitUntil([&] { return shows("pillBubble") && shows("pillTranscriptWindow"); }, 10000));

    session.beginFinalizing();
    ASSERT_TRUE(test::waitUntil([&] { return shows("pillFinalizing") && !shows("pillBubble"); }, 10000));
    session.finish(QStringLiteral("Ideias para o lançamento."));
    EXPECT_TRUE(test::waitUntil(
        [&] { return part("pillFinalizing")->property("text").toString() == QStringLiteral("Enviando ao Tolvar"); },
        10000));

    session.filed({QStringLiteral("r9"), QStringLiteral("Lançamento · Ideias"), QStringLiteral("n1"), false});
    ASSERT_TRUE(settledWith("pillUndo", true));
    EXPECT_EQ(part("pillReceiptText")->property("text").toString(), QStringLiteral("No Lançamento · Ideias"));

    click(onScreen("pillUndo"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return part("pillReceiptText")->property("text").toString() == QStringLiteral("Desfeito"); }, 15000));
    EXPECT_EQ(undone, QStringList{QStringLiteral("r9")});
    EXPECT_FALSE(part("pillUndo")->isVisible());
    movePointer({5, 5});
    EXPECT_TRUE(test::waitUntil([&] { return !pill->isVisible(); }, 15000));
    // Not before its two seconds (less a coarse timer's 5 % early).
    EXPECT_GE(sinceUndone.elapsed(), 1900);
    EXPECT_EQ(session.phase().kind, PillSession::Phase::Kind::hidden);
    EXPECT_EQ(FloatingWindow::activeWindowId(), quint32(target.winId()));
}

} // namespace
} // namespace vx
