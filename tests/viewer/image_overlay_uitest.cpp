/*
 * Drives the full-size image overlay and the peek window as real windows. The overlay tests run on
 * a stepped animation driver: animation time moves when a test calls advanceBy, so states in
 * mid-flight can be checked without real waiting. They show an image, step, dismiss it by key or
 * call, step again, and then look at the window and the count of finished closings. The peek tests
 * write small files to a temporary directory, show them, and check the content kind, the window
 * and which keys get past the peek.
 */
#include "viewer/image_overlay_window.h"
#include "stores/image_viewer.h"
#include "viewer/peek_window.h"
#include "support/stepped_animation_driver.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace vx;
using namespace std::chrono_literals;

namespace {

using test::SteppedAnimationDriver;

// The position is relative to the item's parent, so comparing it with window coordinates relies on
// that parent starting at the window's origin.
QRectF geometryOf(const QQuickItem *item)
{
    return {item->x(), item->y(), item->width(), item->height()};
}

// A new QImage has uninitialised pixels, hence the fill.
QImage fixtureImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkMagenta);
    return image;
}

// Counts the key events that reach it.
class KeyRecorder final : public QObject {
public:
    int seen = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            ++seen;
        }
        return QObject::event(event);
    }
};

// True when the window handled the press and left it accepted; false means that the key was not
// used. The event is sent directly, so the result is known on return.
bool pressKey(QWindow *window, int key, bool autoRepeat = false)
{
    // Lets the window become active, so that its focus item gets the keys.
    QCoreApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    return QCoreApplication::sendEvent(window, &press) && press.isAccepted();
}

class ImageOverlayWindowTest : public ::testing::Test {
protected:
    ImageOverlayWindowTest()
    {
        driver.install();
        // Keeps the driver running for the whole test: a restarted driver
        // would carry over the real time that passed while it was stopped.
        keepRunning.setStartValue(0.0);
        keepRunning.setEndValue(1.0);
        keepRunning.setDuration(1000);
        keepRunning.setLoopCount(-1);
        keepRunning.start();
    }
    // An installed driver serves the animations of the whole thread, so it must not outlast the
    // test.
    ~ImageOverlayWindowTest() override { driver.uninstall(); }

    // Looks the item up by objectName on every call, because the window disappears once the
    // overlay has closed; it then gives null.
    QQuickItem *item(const char *name) const
    {
        return overlay.window() ? overlay.window()->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
    }

    SteppedAnimationDriver driver;
    QVariantAnimation keepRunning;
    bool reduceMotion = false;
    QQmlEngine engine;
    // Declared after the engine it uses, so it is destroyed first. The lambda reads reduceMotion
    // when it is called, which lets a test change the setting after construction.
    ImageOverlayWindow overlay{engine, [this] { return reduceMotion; }};
    int closed = 0;
};

} // namespace

TEST_F(ImageOverlayWindowTest, OpensOverTheScreenAndSpringsTheImageFromItsThumbnail)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect frame = screen->geometry();
    // The thumbnail is given in screen coordinates, while the image item lives in window
    // coordinates. The window covers the screen from frame.topLeft(), so the expectations below
    // subtract that point.
    const QRectF thumb(frame.x() + 100, frame.y() + 120, 60, 30);

    overlay.show(fixtureImage({2000, 1000}), thumb, [this] { ++closed; });

    QQuickWindow *window = overlay.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), frame);
    EXPECT_TRUE(window->flags().testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool));
    EXPECT_EQ(window->title(), "Imagem em tamanho grande");

    // The window spans the full screen, but the image is fitted into the available area, which
    // leaves out panels and docks, with 48 as the margin.
    const QRectF target =
        ImageViewer::fit({2000, 1000}, QRectF(screen->availableGeometry()).translated(-frame.topLeft()), 48);
    EXPECT_EQ(overlay.targetRect(), target);
    ASSERT_NE(item("image"), nullptr);
    ASSERT_NE(item("dim"), nullptr);
    EXPECT_EQ(geometryOf(item("image")), thumb.translated(-frame.topLeft()));
    EXPECT_EQ(item("dim")->opacity(), 0);

    // 150 ms is in mid-flight, so the width lies strictly between both ends; after 650 ms in total
    // the spring has settled exactly on the target.
    driver.advanceBy(150ms);
    const QRectF halfway = geometryOf(item("image"));
    EXPECT_GT(halfway.width(), thumb.width());
    EXPECT_LT(halfway.width(), target.width());

    driver.advanceBy(500ms);
    EXPECT_EQ(geometryOf(item("image")), target);
    EXPECT_DOUBLE_EQ(item("dim")->opacity(), ImageOverlayWindow::kDim);
    EXPECT_EQ(closed, 0);

    // Space closes it, springing back to the thumbnail; a click while it
    // closes changes nothing.
    EXPECT_TRUE(pressKey(window, Qt::Key_Space));
    EXPECT_TRUE(overlay.isClosing());
    driver.advanceBy(100ms);
    // A second dismissal during the closing must neither restart it nor report it twice, which the
    // count of 1 below confirms.
    overlay.dismiss();
    driver.advanceBy(500ms);

    EXPECT_EQ(closed, 1);
    EXPECT_EQ(overlay.window(), nullptr);
    // The rectangle can still be read after the window is gone, and shows that the image ended
    // where it started.
    EXPECT_EQ(overlay.imageRect(), thumb.translated(-frame.topLeft()));
}

TEST_F(ImageOverlayWindowTest, KeyRepeatsAndOtherKeysLeaveItOpen)
{
    overlay.show(fixtureImage({40, 40}), {10, 10, 20, 20}, [this] { ++closed; });
    QQuickWindow *window = overlay.window();
    ASSERT_NE(window, nullptr);

    // Escape would dismiss the overlay, but not as an auto-repeat: a key held down does not count
    // as a new press.
    EXPECT_FALSE(pressKey(window, Qt::Key_Escape, true));
    EXPECT_FALSE(pressKey(window, Qt::Key_A));
    EXPECT_FALSE(overlay.isClosing());

    EXPECT_TRUE(pressKey(window, Qt::Key_Enter));
    driver.advanceBy(500ms);
    EXPECT_EQ(closed, 1);
}

TEST_F(ImageOverlayWindowTest, ReducedMotionFadesInPlace)
{
    // Set before show, so that the overlay finds reduced motion on when it asks.
    reduceMotion = true;
    const QRectF thumb(100, 120, 60, 30);

    overlay.show(fixtureImage({300, 200}), thumb, [this] { ++closed; });

    ASSERT_NE(overlay.window(), nullptr);
    EXPECT_EQ(geometryOf(item("image")), overlay.targetRect());
    // The image is smaller than the fitting area and keeps its own size instead of being enlarged.
    // It is at its target from the start; the window's opacity is what animates.
    EXPECT_EQ(overlay.targetRect().size(), QSizeF(300, 200));
    EXPECT_DOUBLE_EQ(item("dim")->opacity(), ImageOverlayWindow::kDim);
    EXPECT_EQ(overlay.window()->opacity(), 0);
    // An animation's first frame comes one frame after it starts.
    driver.advanceBy(ImageOverlayWindow::kReducedFade + 16ms);
    EXPECT_EQ(overlay.window()->opacity(), 1);

    overlay.dismiss();
    // Brackets the fade-out: after 100 ms the window is still there and partly transparent, after
    // 220 ms it is gone and the callback has run.
    driver.advanceBy(100ms);
    ASSERT_NE(overlay.window(), nullptr);
    EXPECT_EQ(geometryOf(item("image")), overlay.targetRect());
    EXPECT_LT(overlay.window()->opacity(), 1);
    EXPECT_EQ(closed, 0);
    driver.advanceBy(120ms);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(overlay.window(), nullptr);
}

TEST(PeekWindowTest, ShowsImagesPdfPagesAndTheNameOfAnythingElse)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("photo.png");
    ASSERT_TRUE(fixtureImage({64, 48}).save(png));
    const QString pdf = dir.filePath("report.pdf");
    {
        // The scope ends the painter and then the writer, which completes the PDF on disk before
        // the peek opens it.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 100, 100), Qt::black);
        writer.newPage();
        painter.fillRect(QRect(0, 0, 100, 100), Qt::gray);
    }
    const QString video = dir.filePath("clip.mp4");
    QFile clip(video);
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    // The bytes are no real video, as this kind of file is shown by its name alone. Closing it
    // below flushes them to disk.
    clip.write(QByteArray(64, '\x01'));
    clip.close();

    QQmlEngine engine;
    PeekWindow peek(engine);
    int releases = 0;

    peek.show(png, [&] { ++releases; });
    ASSERT_NE(peek.window(), nullptr);
    EXPECT_TRUE(peek.window()->isVisible());
    EXPECT_EQ(peek.kind(), PeekWindow::Kind::Image);
    EXPECT_EQ(peek.window()->size(), QSize(64, 48));
    EXPECT_TRUE(peek.window()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // Showing another file replaces the content in place. Neither that nor hide calls the
    // callback, so releases is still 0 at the end.
    peek.show(pdf, [&] { ++releases; });
    EXPECT_EQ(peek.kind(), PeekWindow::Kind::Pdf);
    EXPECT_EQ(peek.pageCount(), 2);

    peek.show(video, [&] { ++releases; });
    EXPECT_EQ(peek.kind(), PeekWindow::Kind::File);
    EXPECT_EQ(peek.fileName(), "clip.mp4");
    EXPECT_EQ(peek.window()->size(), PeekWindow::kFileViewSize);

    peek.hide();
    // Unlike the overlay, the peek keeps its window object after hiding.
    EXPECT_FALSE(peek.window()->isVisible());
    EXPECT_EQ(releases, 0);
}

TEST(PeekWindowTest, SpaceAndEscapeStayWithThePeekWhileItShows)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("photo.png");
    ASSERT_TRUE(fixtureImage({16, 16}).save(png));
    KeyRecorder editor;
    QQmlEngine engine;
    PeekWindow peek(engine);
    int releases = 0;
    peek.show(png, [&] { ++releases; });

    const auto send = [&](QEvent::Type type, int key, bool autoRepeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&editor, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Space, true);
    send(QEvent::KeyRelease, Qt::Key_Space, true);
    EXPECT_EQ(editor.seen, 0);
    send(QEvent::KeyPress, Qt::Key_A, false);
    EXPECT_EQ(editor.seen, 1);
    EXPECT_EQ(releases, 0);
    // The real release of Space runs the callback and is still kept from the editor. The callback
    // here does not hide the peek, so it goes on taking keys and the Escape that follows counts as
    // a second release.
    send(QEvent::KeyRelease, Qt::Key_Space, false);
    EXPECT_EQ(releases, 1);
    send(QEvent::KeyPress, Qt::Key_Escape, false);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(editor.seen, 1);

    // Once hidden, the keys reach the editor again.
    peek.hide();
    send(QEvent::KeyPress, Qt::Key_Escape, false);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(editor.seen, 2);
}
