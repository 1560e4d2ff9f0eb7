/*
 * Shows an image over a whole screen, growing out of its thumbnail and shrinking back on
 * dismissal. Showing picks the screen, publishes the image under a new URL, sets the starting
 * values and only then creates the QML window, which receives this object as its overlay.
 * Animations drive the rectangle, dim and fade through setters that notify on change. Dismissal
 * runs the way back and ends in finish(), which removes the window, reactivates the previous one
 * and calls the close callback. With reduced motion, a plain fade replaces the movement.
 */
#include "viewer/image_overlay_window.h"

#include "platform/logging.h"
#include "stores/image_viewer.h"

#include <QGuiApplication>
#include <QParallelAnimationGroup>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QScreen>
#include <QVariantAnimation>
#include <QtQml/qqmlextensionplugin.h>

// Makes the linker keep the static QML plugin. It stands outside the namespace because the macro
// declares a global symbol.
Q_IMPORT_QML_PLUGIN(Vellumix_ViewerPlugin)

#include <cmath>
#include <numbers>

namespace vx {

namespace {

const QString kProviderId = QStringLiteral("vellumixoverlay");
const QUrl kViewUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Viewer/ImageOverlayWindow.qml"));

// A critically damped spring (no bounce) whose perceptual duration is the
// response: x(t) = 1 - (1 + wt) e^(-wt) with w = 2 pi / response. It is within
// 0.1 % of its target after 1.5 responses, where the animation ends.
constexpr double kSpringResponseSeconds = std::chrono::duration<double>(ImageOverlayWindow::kSpringResponse).count();
constexpr double kSpringSettleSeconds = 1.5 * kSpringResponseSeconds;
constexpr auto kSpringSettle = ImageOverlayWindow::kSpringResponse * 3 / 2;
constexpr auto kDimDuration = ImageOverlayWindow::kSpringResponse;

double springAt(double seconds)
{
    // Most of the way is covered early: at half the animation, 0.75 responses, wt is about 4.71
    // and the result about 0.95.
    const double w = 2 * std::numbers::pi / kSpringResponseSeconds;
    return 1 - (1 + w * seconds) * std::exp(-w * seconds);
}

qreal springEasing(qreal progress)
{
    // The spring ends just short of 1, so dividing by its last value makes progress 1 give exactly
    // 1 and avoids a jump at the end.
    return springAt(progress * kSpringSettleSeconds) / springAt(kSpringSettleSeconds);
}

QEasingCurve springCurve()
{
    QEasingCurve curve;
    curve.setCustomType(&springEasing);
    return curve;
}

QEasingCurve dimCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Two control points, then the end point; a custom curve has to finish at (1, 1).
    curve.addCubicBezierSegment(QPointF(0.32, 0.72), QPointF(0, 1), QPointF(1, 1));
    return curve;
}

} // namespace

// Hands the view the image on display.
class ImageOverlayWindow::Provider final : public QQuickImageProvider {
public:
    Provider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &, QSize *size, const QSize &requestedSize) override
    {
        // Reports the full size even when a scaled image is returned.
        if (size) {
            *size = m_image.size();
        }
        // A 4000 by 3000 image requested at 800 by 800 comes back as 800 by 600.
        if (requestedSize.isValid() && !m_image.isNull()) {
            return m_image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        return m_image;
    }

    void setImage(const QImage &image) { m_image = image; }

private:
    QImage m_image;
};

std::optional<qsizetype> overlayScreenIndex(const QList<QRect> &frames, qsizetype primary, const QPointF &centre)
{
    if (frames.isEmpty()) {
        return std::nullopt;
    }
    for (qsizetype index = 0; index < frames.size(); ++index) {
        // Edges count as inside, so with screens at x 0 to 1920 and 1920 to 3840, a centre at x
        // 1920 goes to the first.
        if (QRectF(frames.at(index)).contains(centre)) {
            return index;
        }
    }
    // The centre lies on no screen. The primary index may be -1 when that screen was not found in
    // the list, hence the range check.
    return primary >= 0 && primary < frames.size() ? primary : 0;
}

ImageOverlayWindow::ImageOverlayWindow(QQmlEngine &engine, std::function<bool()> reduceMotion, QObject *parent)
    : QObject(parent), m_reduceMotion(std::move(reduceMotion)), m_engine(engine), m_provider(new Provider)
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine owns the provider from here on; the pointer kept here stays usable until the
    // provider is removed.
    m_engine.addImageProvider(kProviderId, m_provider);
}

ImageOverlayWindow::~ImageOverlayWindow()
{
    // Animations go first, so no completion runs during destruction, and the window goes before
    // the provider its image comes from. The close callback is not called on this path.
    stopAnimations();
    delete m_window;
    m_engine.removeImageProvider(kProviderId);
}

bool ImageOverlayWindow::isDismissKey(int key, bool autoRepeat)
{
    // A key held down keeps repeating; one still down from before the overlay opened must not
    // dismiss it.
    if (autoRepeat) {
        return false;
    }
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Escape;
}

void ImageOverlayWindow::show(const QImage &image, const QRectF &from, std::function<void()> onClose)
{
    // An overlay already open is ended in full, its close callback included, before its state is
    // overwritten.
    if (m_window) {
        finish();
    }
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> frames;
    for (const QScreen *screen : screens) {
        frames.append(screen->geometry());
    }
    const auto index = overlayScreenIndex(frames, screens.indexOf(QGuiApplication::primaryScreen()), from.center());
    if (!index) {
        if (onClose) {
            onClose();
        }
        return;
    }
    QScreen *screen = screens.at(*index);
    const QRect frame = screen->geometry();

    // Read before the overlay is activated, or it would name the overlay itself.
    m_previousKey = QGuiApplication::focusWindow();
    m_thumb = from;
    m_onClose = std::move(onClose);
    m_closing = false;
    // Rectangles on the desktop become window coordinates by subtracting the screen's origin: on a
    // screen starting at x 1920, x 2000 becomes 80.
    m_target = ImageViewer::fit(image.deviceIndependentSize(),
                                QRectF(screen->availableGeometry()).translated(-frame.topLeft()),
                                ImageViewer::kOverlayMargin);

    m_provider->setImage(image);
    // The provider ignores the id, but QML caches images by URL, so the counter makes a new image
    // load instead of the old one.
    m_imageSource = QUrl(QStringLiteral("image://%1/%2").arg(kProviderId).arg(++m_shownCount));
    emit imageSourceChanged();
    stopAnimations();
    const bool reduced = m_reduceMotion && m_reduceMotion();
    // Set before the view exists, so its first frame already starts from the thumbnail, or from
    // the final place and fully transparent with reduced motion.
    setImageRect(reduced ? m_target : from.translated(-frame.topLeft()));
    setDim(reduced ? kDim : 0);
    setFade(reduced ? 0 : 1);

    QQmlComponent component(&m_engine, kViewUrl);
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("overlay"), QVariant::fromValue(static_cast<QObject *>(this))}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCWarning(lcImages) << "a janela da imagem não abriu:" << component.errorString();
        delete object;
        // The caller hears of the close even though nothing opened.
        if (auto closed = std::exchange(m_onClose, {})) {
            closed();
        }
        return;
    }
    m_window = window;
    window->setScreen(screen);
    window->setGeometry(frame);
    window->show();
    window->raise();
    window->requestActivate();

    if (reduced) {
        fadeTo(1, {});
    } else {
        move(m_target, kDim, {});
    }
}

bool ImageOverlayWindow::keyPressed(int key, bool autoRepeat)
{
    if (!isDismissKey(key, autoRepeat)) {
        return false;
    }
    dismiss();
    return true;
}

void ImageOverlayWindow::dismiss()
{
    if (m_closing || !m_window) {
        return;
    }
    // A second dismissal on the way out is ignored instead of restarting the movement; show()
    // clears the flag.
    m_closing = true;
    if (m_reduceMotion && m_reduceMotion()) {
        fadeTo(0, [this] { finish(); });
        return;
    }
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    // Without a screen to convert the thumbnail's place, the image stays where it is and just the
    // dim fades.
    const QRectF target = screen ? m_thumb.translated(-screen->geometry().topLeft()) : m_imageRect;
    move(target, 0, [this] { finish(); });
}

void ImageOverlayWindow::finish()
{
    // show() can end an overlay in mid-animation, so a running one is stopped here.
    stopAnimations();
    if (QQuickWindow *window = m_window) {
        m_window = nullptr;
        window->hide();
        window->deleteLater();
    }
    if (QWindow *previous = m_previousKey) {
        previous->raise();
        previous->requestActivate();
    }
    m_previousKey = nullptr;
    // Emptied before the call, so it runs once, and a callback that opens another image does not
    // lose the callback it registers. It comes last, when the overlay is already closed.
    if (auto closed = std::exchange(m_onClose, {})) {
        closed();
    }
}

void ImageOverlayWindow::move(const QRectF &target, qreal dim, std::function<void()> done)
{
    // The new animations start from the current values, so a dismissal during opening turns back
    // from where the image is. The group lasts as long as the spring, 1.5 responses, while the dim
    // is done after one.
    stopAnimations();
    auto *group = new QParallelAnimationGroup(this);

    auto *frame = new QVariantAnimation(group);
    frame->setStartValue(m_imageRect);
    frame->setEndValue(target);
    frame->setDuration(int(kSpringSettle.count()));
    frame->setEasingCurve(springCurve());
    connect(frame, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setImageRect(value.toRectF()); });

    auto *shade = new QVariantAnimation(group);
    shade->setStartValue(m_dim);
    shade->setEndValue(dim);
    shade->setDuration(int(kDimDuration.count()));
    shade->setEasingCurve(dimCurve());
    connect(shade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { setDim(value.toReal()); });

    group->addAnimation(frame);
    group->addAnimation(shade);
    connect(group, &QAbstractAnimation::finished, this, [this, group, target, dim, done = std::move(done)] {
        // Forgotten before done() runs, because done() may call finish(), which would otherwise
        // stop this same group again.
        if (m_animation == group) {
            m_animation = nullptr;
        }
        group->deleteLater();
        // The exact end values are set once more; the setters stay silent if they are already
        // reached.
        setImageRect(target);
        setDim(dim);
        if (done) {
            done();
        }
    });
    m_animation = group;
    group->start();
}

void ImageOverlayWindow::fadeTo(qreal fade, std::function<void()> done)
{
    // Works like move(), with the opacity as its one value, starting from the current fade.
    stopAnimations();
    auto *group = new QParallelAnimationGroup(this);
    auto *opacity = new QVariantAnimation(group);
    opacity->setStartValue(m_fade);
    opacity->setEndValue(fade);
    opacity->setDuration(int(kReducedFade.count()));
    opacity->setEasingCurve(QEasingCurve::InOutQuad);
    connect(opacity, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFade(value.toReal()); });
    group->addAnimation(opacity);
    connect(group, &QAbstractAnimation::finished, this, [this, group, fade, done = std::move(done)] {
        if (m_animation == group) {
            m_animation = nullptr;
        }
        group->deleteLater();
        setFade(fade);
        if (done) {
            done();
        }
    });
    m_animation = group;
    group->start();
}

void ImageOverlayWindow::stopAnimations()
{
    if (QParallelAnimationGroup *group = std::exchange(m_animation, nullptr)) {
        // Disconnected before stopping, so an interrupted animation cannot run its completion and
        // close the overlay.
        group->disconnect(this);
        group->stop();
        // Deleted later, since this can be reached from a signal of the group's own animations.
        group->deleteLater();
    }
}

void ImageOverlayWindow::setImageRect(QRectF rect)
{
    // Notifies on a real change alone, which spares the QML bindings needless work; the dim and
    // fade setters do the same.
    if (rect != m_imageRect) {
        m_imageRect = rect;
        emit imageRectChanged();
    }
}

void ImageOverlayWindow::setDim(qreal dim)
{
    if (dim != m_dim) {
        m_dim = dim;
        emit dimChanged();
    }
}

void ImageOverlayWindow::setFade(qreal fade)
{
    if (fade != m_fade) {
        m_fade = fade;
        emit fadeChanged();
    }
}

} // namespace vx
