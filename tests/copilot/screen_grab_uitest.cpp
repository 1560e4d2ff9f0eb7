// The screen grab on a real X server: windows of known colours on a virtual
// display of the test's own.

#include "copilot/screen_grab.h"

#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"

#include <QBackingStore>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

#include <gtest/gtest.h>

namespace vx {
namespace {

// The program's one display; the settings window's tests need its height.
const test::ProgramDisplay display(800, 1000);

class ColourWindow : public QRasterWindow {
public:
    int paints = 0;

    ColourWindow(QColor colour, QRect frame, const QString &name) : m_colour(colour)
    {
        setObjectName(name);
        setFlag(Qt::FramelessWindowHint);
        setGeometry(frame);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
    }

private:
    QColor m_colour;
};

bool near(QRgb pixel, QColor expected)
{
    return std::abs(qRed(pixel) - expected.red()) < 40 && std::abs(qGreen(pixel) - expected.green()) < 40
        && std::abs(qBlue(pixel) - expected.blue()) < 40;
}

QImage grabImage(ScreenGrab &grab)
{
    const auto started = test::start(grab.grab());
    EXPECT_TRUE(started->done());
    QImage image;
    image.loadFromData(started->value(), "JPEG");
    EXPECT_TRUE(started->value().startsWith("\xFF\xD8"));
    return image;
}

class ScreenGrabUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        for (ColourWindow *window : {&left, &right, &panel}) {
            window->show();
        }
        ASSERT_TRUE(test::waitUntil([&] { return left.isExposed() && right.isExposed() && panel.isExposed(); }));
        // Keep the pointer away from the places looked at.
        QCursor::setPos(790, 590);
        test::waitUntil([] { return false; }, 200);
    }

    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    ColourWindow left{Qt::red, QRect(0, 0, 400, 600), QStringLiteral("left")};
    ColourWindow right{Qt::green, QRect(400, 0, 400, 600), QStringLiteral("right")};
    ColourWindow panel{Qt::blue, QRect(300, 200, 200, 200), QStringLiteral("copilot-panel")};
};

TEST_F(ScreenGrabUiTest, PictureShowsTheWindowsAsTheyAre)
{
    ScreenGrab grab(800, clock, ScreenCapture::live());
    const QImage image = grabImage(grab);
    ASSERT_EQ(image.size(), QSize(800, 1000));
    EXPECT_TRUE(near(image.pixel(100, 100), Qt::red));
    EXPECT_TRUE(near(image.pixel(700, 100), Qt::green));
    EXPECT_TRUE(near(image.pixel(400, 300), Qt::blue));
    EXPECT_TRUE(near(image.pixel(100, 500), Qt::red));
}

// The hidden window stays out of the picture, and the grab handles no event
// itself: what was posted before it runs after the call, in the usual loop,
// while what the window covered repaints.
TEST_F(ScreenGrabUiTest, HookKeepsTheNamedWindowOutWithoutRunningEventsInside)
{
    ScreenGrab grab(800, clock, ScreenCapture::live());
    grab.setHideOwnWindows([] {
        QList<QWindow *> hidden;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == QStringLiteral("copilot-panel") && window->isVisible()) {
                window->hide();
                hidden.append(window);
            }
        }
        return [hidden] {
            for (QWindow *window : hidden) {
                window->show();
            }
        };
    });
    bool inside = false;
    std::optional<bool> postedRanInside;
    QMetaObject::invokeMethod(
        qApp, [&] { postedRanInside = inside; }, Qt::QueuedConnection);
    const int leftPaints = left.paints;
    const int rightPaints = right.paints;
    inside = true;
    const auto started = test::start(grab.grab());
    inside = false;
    EXPECT_FALSE(started->done());
    EXPECT_FALSE(postedRanInside.has_value());
    // What the panel covered repaints in the usual loop; then the wait ends.
    ASSERT_TRUE(test::waitUntil([&] { return left.paints > leftPaints && right.paints > rightPaints; }));
    EXPECT_EQ(postedRanInside, false);
    clock->advance(ScreenGrab::kRepaint);
    ASSERT_TRUE(started->done());
    QImage image;
    image.loadFromData(started->value(), "JPEG");
    // At most 800 wide: the display as it is.
    ASSERT_EQ(image.size(), QSize(800, 1000));
    EXPECT_TRUE(near(image.pixel(340, 300), Qt::red));
    EXPECT_TRUE(near(image.pixel(460, 300), Qt::green));
    EXPECT_TRUE(near(image.pixel(100, 100), Qt::red));
    EXPECT_TRUE(panel.isVisible());
}

} // namespace
} // namespace vx
