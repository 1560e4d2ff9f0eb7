#pragma once

#include "stores/image_presenting.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QRectF>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QParallelAnimationGroup;
class QQmlEngine;

namespace vx {

// The screen an overlay opens on: the first whose frame holds `centre`, else
// the primary one; none without screens.
std::optional<qsizetype> overlayScreenIndex(const QList<QRect> &frames, qsizetype primary, const QPointF &centre);

// The zoom overlay: a frameless, translucent window above the other windows
// that covers the whole screen, dims it, and springs the image from its
// thumbnail to the fitted size (or fades in under reduced motion). A click,
// a right-click, Return, Space, Escape or keypad Enter takes it back.
// The view (ImageOverlayWindow.qml) binds to the properties below.
class ImageOverlayWindow final : public QObject, public ImageOverlayPresenting {
    Q_OBJECT
    QML_NAMED_ELEMENT(ImageOverlay)
    QML_UNCREATABLE("made by the application")
    // The image's frame, in window coordinates.
    Q_PROPERTY(QRectF imageRect READ imageRect NOTIFY imageRectChanged)
    // Opacity of the black layer behind the image.
    Q_PROPERTY(qreal dim READ dim NOTIFY dimChanged)
    // Opacity of the whole window (the reduced-motion fade).
    Q_PROPERTY(qreal fade READ fade NOTIFY fadeChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageSourceChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius CONSTANT)

public:
    static constexpr qreal kDim = 0.72;
    static constexpr qreal kCornerRadius = 12;
    // The perceptual duration of the critically damped spring that moves the
    // image, and of the dim.
    static constexpr std::chrono::milliseconds kSpringResponse{300};
    static constexpr std::chrono::milliseconds kReducedFade{200};

    // `reduceMotion` is asked at every open and close. The window is made
    // on `engine`, which outlives this.
    ImageOverlayWindow(QQmlEngine &engine, std::function<bool()> reduceMotion, QObject *parent = nullptr);
    ~ImageOverlayWindow() override;

    void show(const QImage &image, const QRectF &from, std::function<void()> onClose) override;

    QRectF imageRect() const { return m_imageRect; }
    qreal dim() const { return m_dim; }
    qreal fade() const { return m_fade; }
    QUrl imageSource() const { return m_imageSource; }
    qreal cornerRadius() const { return kCornerRadius; }

    // The window on screen while open (or closing), else none.
    QQuickWindow *window() const { return m_window; }
    // Where the image comes to rest while open.
    QRectF targetRect() const { return m_target; }
    bool isClosing() const { return m_closing; }

    // Whether a key press dismisses the overlay: Return, Enter, Space and
    // Escape when not repeated.
    static bool isDismissKey(int key, bool autoRepeat);

    // A key pressed in the view; true when it dismissed the overlay.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat);
    // A click or right-click, or the window closed by the desktop.
    Q_INVOKABLE void dismiss();

signals:
    void imageRectChanged();
    void dimChanged();
    void fadeChanged();
    void imageSourceChanged();

private:
    void setImageRect(QRectF rect);
    void setDim(qreal dim);
    void setFade(qreal fade);
    // Springs the image to `target` and the dim to `dim`; `done` runs when
    // both have arrived.
    void move(const QRectF &target, qreal dim, std::function<void()> done);
    void fadeTo(qreal fade, std::function<void()> done);
    void stopAnimations();
    void finish();

    std::function<bool()> m_reduceMotion;
    QQmlEngine &m_engine;
    class Provider;
    Provider *m_provider = nullptr;
    QPointer<QQuickWindow> m_window;
    QPointer<QWindow> m_previousKey;
    QRectF m_thumb;
    QRectF m_target;
    std::function<void()> m_onClose;
    bool m_closing = false;
    QRectF m_imageRect;
    qreal m_dim = 0;
    qreal m_fade = 1;
    QUrl m_imageSource;
    int m_shownCount = 0;
    QParallelAnimationGroup *m_animation = nullptr;
};

} // namespace vx
