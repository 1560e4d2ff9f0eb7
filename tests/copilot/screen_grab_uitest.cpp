// The screen grab on a real X server: windows of known colours on a virtual
// display of the test's own.

#include "copilot/screen_grab.h"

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
    ColourWindow(QColor colour, QRect frame, const QString &name) : m_colour(colour)
    {
        setObjectName(name);
        setFlag(Qt::FramelessWindowHint);
        setGeometry(frame);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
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

    ColourWindow left{Qt::red, QRect(0, 0, 400, 600), QStringLiteral("left")};
    ColourWindow right{Qt::green, QRect(400, 0, 400, 600), QStringLiteral("right")};
    ColourWindow panel{Qt::blue, QRect(300, 200, 200, 200), QStringLiteral("copilot-panel")};
};

TEST_F(ScreenGrabUiTest, PictureShowsTheWindowsAsTheyAre)
{
    ScreenGrab grab(1600, ScreenCapture::live());
    const QImage image = grabImage(grab);
    ASSERT_EQ(image.size(), QSize(800, 1000));
    EXPECT_TRUE(near(image.pixel(100, 100), Qt::red));
    EXPECT_TRUE(near(image.pixel(700, 100), Qt::green));
    EXPECT_TRUE(near(image.pixel(400, 300), Qt::blue));
    EXPECT_TRUE(near(image.pixel(100, 500), Qt::red));
}

TEST_F(ScreenGrabUiTest, HookKeepsTheNamedWindowOut)
{
    ScreenGrab grab(400, ScreenCapture::live());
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
    const QImage image = grabImage(grab);
    // Scaled to 400 wide: every point at half its place.
    ASSERT_EQ(image.size(), QSize(400, 500));
    EXPECT_TRUE(near(image.pixel(170, 150), Qt::red));
    EXPECT_TRUE(near(image.pixel(230, 150), Qt::green));
    EXPECT_TRUE(near(image.pixel(50, 50), Qt::red));
    EXPECT_TRUE(panel.isVisible());
}

} // namespace
} // namespace vx
