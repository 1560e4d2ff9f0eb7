/*
 * Checks the size and display choices as plain functions of their arguments, then drives whole
 * grabs through a fake screen. The test and the grab share the fake and a manual clock, so
 * changing the fake's fields between grabs changes what the next one sees. Without a hide hook a
 * grab is finished when it returns; with one it waits for the clock to advance by kRepaint before
 * it takes the picture.
 */
#include "copilot/screen_grab.h"

#include "support/manual_clock.h"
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
    // Holds only for grabs without a hide hook, as those with one wait on the clock. An error of
    // the grab leaves this function as an exception, which the failure test catches.
    EXPECT_TRUE(started->done());
    return started->value();
}

// Twice the display's width in logical pixels, at most the limit, the
// height in proportion and never 0.
TEST(ScreenGrabTest, ImageSizeFromTheDisplaysLogicalSize)
{
    struct Row {
        QSize points;
        QSize image;
    };
    // For 1512×982, twice the width is 3024, cut to 1600; the height is 982 · 1600 / 1512 = 1039.
    // Fractions are dropped, not rounded: 1800×1000 gives 888.9, so 888. The limit binds the width
    // alone, which is why 1×900 may become 2×1800.
    const Row rows[] = {
        {{1512, 982}, {1600, 1039}},
        {{700, 400}, {1400, 800}},
        {{1800, 1000}, {1600, 888}},
        {{600, 400}, {1200, 800}},
        {{800, 0}, {1600, 1}},
        {{0, 900}, {1, 900}},
        {{1, 900}, {2, 1800}},
        {{0, 0}, {1, 1}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ScreenGrab::imageSize(row.points, 1600), row.image) << row.points.width() << "×" << row.points.height();
    }
}

TEST(ScreenGrabTest, DisplayUnderThePointerElsePrimaryElseFirst)
{
    // The screens cover x from 0 to 999 and from 1200 to 1999, so x = 1100 lies on neither.
    const QList<CaptureDisplay> two{{QRect(0, 0, 1000, 800), 1}, {QRect(1200, 0, 800, 600), 1}};
    // The primary index passed here and in the next check is the other screen, so only the pointer
    // can explain the result.
    EXPECT_EQ(ScreenGrab::displayIndex(two, QPoint(1300, 10), 0), 1);
    EXPECT_EQ(ScreenGrab::displayIndex(two, QPoint(10, 10), 1), 0);
    // In the gap between the screens: the primary one.
    EXPECT_EQ(ScreenGrab::displayIndex(two, QPoint(1100, 10), 1), 1);
    EXPECT_EQ(ScreenGrab::displayIndex(two, QPoint(1100, 10), std::nullopt), 0);
    // With no displays the primary index must not be returned, as it would point into an empty
    // list.
    EXPECT_EQ(ScreenGrab::displayIndex({}, QPoint(0, 0), 0), std::nullopt);
}

// A screen whose answers are its public fields, and which records the calls to settle and picture
// for the tests to check.
class FakeCapture : public ScreenCapture {
public:
    bool available() const override { return isAvailable; }
    QList<CaptureDisplay> displays() const override { return list; }
    std::optional<int> primary() const override { return 0; }
    QPoint pointer() const override { return where; }
    void settle() override { ++settles; }
    QImage picture(int index) override
    {
        // Recorded before the blank check, so a picture that fails still counts.
        pictured.append(index);
        if (blank) {
            return {};
        }
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }

    bool isAvailable = true;
    // The second display starts at x = 1512, so the default pointer at 1600 is on index 1.
    QList<CaptureDisplay> list{{QRect(0, 0, 1512, 982), 2}, {QRect(1512, 0, 700, 400), 1}};
    QPoint where{1600, 100};
    QSize size{700, 400};
    QList<int> pictured;
    int settles = 0;
    bool blank = false;
};

TEST(ScreenGrabTest, JpegOfTheDisplayUnderThePointer)
{
    auto capture = std::make_shared<FakeCapture>();
    auto clock = std::make_shared<test::ManualClock>();
    ScreenGrab grab(1600, clock, capture);
    const QByteArray bytes = run(grab.grab());
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xD8"));
    EXPECT_EQ(capture->pictured, QList<int>{1});
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    // The picture is 700×400, yet the result is 1400×800: the size follows the display's logical
    // size, so a small picture is scaled up.
    EXPECT_EQ(reader.size(), QSize(1400, 800));

    // A 2× display is scaled to the widest allowed.
    capture->where = QPoint(10, 10);
    capture->size = QSize(3024, 1964);
    // QBuffer refuses setData while it is open, and the first reader opened it.
    buffer.close();
    buffer.setData(run(grab.grab()));
    QImageReader scaled(&buffer, "jpeg");
    EXPECT_EQ(scaled.size(), QSize(1600, 1039));
}

// The windows stay hidden while what they covered repaints, on the clock;
// the picture comes after that and they show again right after it, also
// when the picture fails.
TEST(ScreenGrabTest, HookHidesOwnWindowsForThePictureOnly)
{
    auto capture = std::make_shared<FakeCapture>();
    auto clock = std::make_shared<test::ManualClock>();
    ScreenGrab grab(1600, clock, capture);
    QStringList steps;
    // The hook hides at once and returns the function that shows the windows again. That one also
    // notes how many pictures exist by then, so "1" after "show" proves the picture came first.
    grab.setHideOwnWindows([&] {
        steps << QStringLiteral("hide");
        return [&] { steps << QStringLiteral("show") << QString::number(capture->pictured.size()); };
    });
    const auto started = test::start(grab.grab());
    EXPECT_EQ(steps, QStringList{QStringLiteral("hide")});
    EXPECT_EQ(capture->settles, 1);
    // One millisecond short of the wait, nothing may be pictured yet.
    clock->advance(ScreenGrab::kRepaint - 1ms);
    EXPECT_FALSE(started->done());
    EXPECT_TRUE(capture->pictured.isEmpty());
    clock->advance(1ms);
    ASSERT_TRUE(started->done());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("1")}));
    EXPECT_TRUE(started->value().startsWith("\xFF\xD8"));

    steps.clear();
    // A null picture ends the grab with an error, but the windows must still come back. The count
    // is 2 because the first grab's picture is still in the list.
    capture->blank = true;
    const auto failed = test::start(grab.grab());
    clock->advance(ScreenGrab::kRepaint);
    ASSERT_TRUE(failed->done());
    EXPECT_TRUE(failed->error() != nullptr);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("2")}));
}

TEST(ScreenGrabTest, Failures)
{
    auto capture = std::make_shared<FakeCapture>();
    auto clock = std::make_shared<test::ManualClock>();
    ScreenGrab grab(1600, clock, capture);
    capture->isAvailable = false;
    // Tried twice because a denial must be reported by each grab, not just the first.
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
    // Covers both failures: each is found before a picture is asked for.
    EXPECT_TRUE(capture->pictured.isEmpty());
}

} // namespace
} // namespace vx
