#include "copilot/screen_grab.h"

#include "support/run_task.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace vx {
namespace {

// The grab finishes without waiting on anything here.
QByteArray run(QCoro::Task<QByteArray> task)
{
    const auto started = test::start(std::move(task));
    EXPECT_TRUE(started->done());
    return started->value();
}

TEST(ScreenGrabTest, ImageSizeInDevicePixels)
{
    struct Row {
        QSize pixels;
        QSize image;
    };
    const Row rows[] = {
        {{3024, 1964}, {1600, 1039}},
        {{1400, 800}, {1400, 800}},
        {{700, 400}, {700, 400}},
        {{3600, 2000}, {1600, 888}},
        {{0, 900}, {1, 900}},
        {{1, 900}, {1, 900}},
        {{0, 0}, {1, 1}},
        {{1600, 0}, {1600, 1}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ScreenGrab::imageSize(row.pixels, 1600), row.image) << row.pixels.width() << "×" << row.pixels.height();
    }
}

TEST(ScreenGrabTest, DisplayUnderThePointerElsePrimaryElseFirst)
{
    const QList<CaptureDisplay> two{{QRect(0, 0, 1000, 800), 1}, {QRect(1200, 0, 800, 600), 1}};
    EXPECT_EQ(ScreenGrab::displayIndex(two, QPoint(1300, 10), 0), 1);
    EXPECT_EQ(ScreenGrab::displayIndex(two, QPoint(10, 10), 1), 0);
    // In the gap between the screens: the primary one.
    EXPECT_EQ(ScreenGrab::displayIndex(two, QPoint(1100, 10), 1), 1);
    EXPECT_EQ(ScreenGrab::displayIndex(two, QPoint(1100, 10), std::nullopt), 0);
    EXPECT_EQ(ScreenGrab::displayIndex({}, QPoint(0, 0), 0), std::nullopt);
}

class FakeCapture : public ScreenCapture {
public:
    bool available() const override { return isAvailable; }
    QList<CaptureDisplay> displays() const override { return list; }
    std::optional<int> primary() const override { return 0; }
    QPoint pointer() const override { return where; }
    void settle() override { ++settles; }
    QImage picture(int index) override
    {
        pictured.append(index);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }

    bool isAvailable = true;
    QList<CaptureDisplay> list{{QRect(0, 0, 1512, 982), 2}, {QRect(1512, 0, 700, 400), 1}};
    QPoint where{1600, 100};
    QSize size{700, 400};
    QList<int> pictured;
    int settles = 0;
};

TEST(ScreenGrabTest, JpegOfTheDisplayUnderThePointer)
{
    auto capture = std::make_shared<FakeCapture>();
    ScreenGrab grab(1600, capture);
    const QByteArray bytes = run(grab.grab());
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xD8"));
    EXPECT_EQ(capture->pictured, QList<int>{1});
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    EXPECT_EQ(reader.size(), QSize(700, 400));

    // A 2× display is scaled to the widest allowed.
    capture->where = QPoint(10, 10);
    capture->size = QSize(3024, 1964);
    buffer.close();
    buffer.setData(run(grab.grab()));
    QImageReader scaled(&buffer, "jpeg");
    EXPECT_EQ(scaled.size(), QSize(1600, 1039));
}

TEST(ScreenGrabTest, HookHidesOwnWindowsForThePictureOnly)
{
    auto capture = std::make_shared<FakeCapture>();
    ScreenGrab grab(1600, capture);
    QStringList steps;
    grab.setHideOwnWindows([&] {
        steps << QStringLiteral("hide");
        return [&] { steps << QStringLiteral("show") << QString::number(capture->pictured.size()); };
    });
    run(grab.grab());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("1")}));
    EXPECT_EQ(capture->settles, 1);
}

TEST(ScreenGrabTest, Failures)
{
    auto capture = std::make_shared<FakeCapture>();
    ScreenGrab grab(1600, capture);
    capture->isAvailable = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            run(grab.grab());
            FAIL() << "grabbed";
        } catch (const ScreenGrabError &error) {
            EXPECT_EQ(error, ScreenGrabError::permissionDenied());
        }
    }
    capture->isAvailable = true;
    capture->list.clear();
    try {
        run(grab.grab());
        FAIL() << "grabbed";
    } catch (const ScreenGrabError &error) {
        EXPECT_EQ(error, ScreenGrabError::noDisplay());
    }
    EXPECT_TRUE(capture->pictured.isEmpty());
}

} // namespace
} // namespace vx
