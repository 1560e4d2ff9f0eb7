/*
 * Creates the onboarding window from QML and drives it through the port that the controller uses.
 * The constructor loads the component, hands it the models, hooks into close events and centres
 * the window. If creation fails the window pointer stays null, and the other operations then do
 * nothing, except that a fade still reports its end.
 */
#include "onboarding/onboarding_quick_window.h"

#include "platform/logging.h"
#include "style/motion_tokens.h"
#include "ui/first_frame.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML modules need an explicit reference, or the linker may leave their plugins
// out. The macros declare global symbols, so they stay outside the namespace.
Q_IMPORT_QML_PLUGIN(Vellumix_StylePlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_UiPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_OnboardingPlugin)

namespace vx {

namespace {

const QUrl kView(QStringLiteral("qrc:/qt/qml/Vellumix/Onboarding/OnboardingWindow.qml"));

// Hears every close of the window: the desktop's close button, a close of all
// windows, or the controller's own.
class CloseWatch final : public QObject {
public:
    CloseWatch(QObject *parent, std::function<void()> closed) : QObject(parent), m_closed(std::move(closed)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The callback runs before the window handles the event, which is then passed on, so
        // watching does not prevent the close.
        if (event->type() == QEvent::Close) {
            m_closed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closed;
};

} // namespace

OnboardingQuickWindow::OnboardingQuickWindow(QQmlEngine &engine, OnboardingModel &model, SignInPageModel *signIn)
{
    if (!engine.importPathList().contains(QStringLiteral("qrc:/qt/qml"))) {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    // One component for every onboarding window of this engine.
    auto *component = engine.findChild<QQmlComponent *>(QStringLiteral("onboardingWindowComponent"));
    if (!component) {
        // The engine owns the component, and the object name is what lets the next window find it
        // instead of loading the QML again.
        component = new QQmlComponent(&engine, kView, QQmlComponent::PreferSynchronous, &engine);
        component->setObjectName(QStringLiteral("onboardingWindowComponent"));
    }
    // Initial properties are set before creation completes, so bindings can read the models from
    // their first evaluation.
    QObject *made = component->createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&model)},
         {QStringLiteral("signIn"), QVariant::fromValue(signIn)}});
    m_window = qobject_cast<QQuickWindow *>(made);
    if (!m_window) {
        qCWarning(lcApp).noquote() << "onboarding window:" << component->errorString();
        // `made` may be null or an object that is not a window; deleting covers both.
        delete made;
        return;
    }
    m_window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // The filter is a child of the window and goes away with it. It captures `this`, which is why
    // the destructor detaches it before deleting the window.
    m_window->installEventFilter(new CloseWatch(m_window, [this] {
        if (onWillClose) {
            // Copied first, since the handler may reset `onWillClose` during the call.
            auto callback = onWillClose;
            callback();
        }
    }));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out space reserved by the desktop, such as panels.
        const QRect area = screen->availableGeometry();
        m_window->setPosition(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    }
}

OnboardingQuickWindow::~OnboardingQuickWindow()
{
    // The QPointer clears itself if the window was already destroyed elsewhere, so it is not
    // deleted twice.
    if (m_window) {
        // At once, while the models its bindings read are still there.
        m_window->removeEventFilter(m_window->findChild<CloseWatch *>());
        m_window->hide();
        delete m_window.data();
    }
}

void OnboardingQuickWindow::show()
{
    if (!m_window) {
        return;
    }
    showWhenDrawn(*m_window);
    m_window->raise();
    m_window->requestActivate();
}

void OnboardingQuickWindow::fadeOut(std::function<void()> done)
{
    if (!m_window) {
        // With nothing to fade, the caller is told at once, so whatever waits on the fade still
        // goes ahead.
        done();
        return;
    }
    // The animation belongs to the window: if the window is destroyed during the fade, the
    // animation goes too and `done` is not called.
    auto *fade = new QPropertyAnimation(m_window, "opacity", m_window);
    fade->setDuration(int(kFadeOut.count()));
    // Starts from the current opacity, so a window that is already partly faded does not flash
    // back to full.
    fade->setStartValue(m_window->opacity());
    fade->setEndValue(0.0);
    // The same soft landing as the welcome page's texts.
    fade->setEasingCurve(easingCurveOf(Motion::onboardingText()));
    QObject::connect(fade, &QPropertyAnimation::finished, m_window, [done = std::move(done)] { done(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingQuickWindow::close()
{
    if (m_window) {
        m_window->close();
    }
}

OnboardingWindowController::WindowFactory OnboardingQuickWindow::factory(QQmlEngine &engine)
{
    // The engine is captured by reference and must outlive the returned factory.
    return [&engine](OnboardingModel &model, SignInPageModel *signIn) -> std::unique_ptr<OnboardingWindowPort> {
        return std::make_unique<OnboardingQuickWindow>(engine, model, signIn);
    };
}

} // namespace vx
