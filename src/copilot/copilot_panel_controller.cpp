/*
 * Drives the copilot's floating window and relays what the view asks for to the functions in
 * Parts. The first show() creates the view model and the window, which are then reused until the
 * destructor. show() and hide() record the state in m_visible and pass it on to the copilot
 * controller. Screen changes move the window only while that state is true, since each show()
 * looks for a screen anew.
 */
#include "copilot/copilot_panel_controller.h"

#include "copilot/copilot_controller.h"

#include <QGuiApplication>
#include <QScreen>

namespace vx {

CopilotPanelController::CopilotPanelController(CopilotController &copilot, Parts parts, QObject *parent)
    : QObject(parent), m_copilot(copilot), m_parts(std::move(parts))
{
    m_copilot.setPanelVisible(false);
    // The watch ends with the controller it serves.
    QPointer<CopilotPanelController> self(this);
    watchScreens(this, [self] {
        if (self) {
            self->screensChanged();
        }
    });
}

CopilotPanelController::~CopilotPanelController()
{
    // The window goes first: its bindings read the view model to the end.
    if (m_window) {
        m_window->orderOut();
        m_window.reset();
    }
}

void CopilotPanelController::stop()
{
    // Parts may be left empty, and calling an empty std::function throws std::bad_function_call,
    // hence the test here and in openUrl() and copyText().
    if (m_parts.onStop) {
        m_parts.onStop();
    }
}

void CopilotPanelController::takeKeyboard()
{
    if (m_window) {
        m_window->takeKeyboard();
    }
}

void CopilotPanelController::giveBackKeyboard()
{
    if (m_window) {
        m_window->giveBackKeyboard();
    }
}

void CopilotPanelController::openUrl(const QUrl &url)
{
    if (m_parts.openUrl) {
        m_parts.openUrl(url);
    }
}

void CopilotPanelController::copyText(const QString &text)
{
    if (m_parts.copyText) {
        m_parts.copyText(text);
    }
}

QString CopilotPanelController::modelId() const
{
    // The fallback is the same id whose label CopilotPanelRules::modelLabel() falls back to.
    return m_parts.modelId ? m_parts.modelId() : QStringLiteral("claude-sonnet-5-5");
}

void CopilotPanelController::ensureWindow()
{
    if (m_window) {
        return;
    }
    EditorHoldVoice *voice = m_parts.voice ? m_parts.voice() : nullptr;
    m_view = std::make_unique<CopilotViewModel>(m_copilot, static_cast<CopilotViewHost &>(*this), voice,
                                                m_parts.increasedContrast);
    // makeWindow must be set and must return a window, which is used right away.
    m_window = m_parts.makeWindow();
    m_window->setView(m_view.get());
}

void CopilotPanelController::show()
{
    ensureWindow();
    // The window is placed before it is ordered front, so it does not appear at its old position
    // first. With no screen found it keeps its last frame.
    if (const auto screen = m_parts.pointerScreen ? m_parts.pointerScreen() : std::nullopt) {
        place(*screen);
    }
    m_window->orderFront();
    m_visible = true;
    m_copilot.setPanelVisible(true);
}

void CopilotPanelController::hide()
{
    if (m_window) {
        m_window->orderOut();
    }
    m_visible = false;
    m_copilot.setPanelVisible(false);
}

void CopilotPanelController::screensChanged()
{
    if (!m_visible || !m_window) {
        return;
    }
    // m_frame is still the position from before the change. If no screen is found for it, the
    // pointer's screen is used; with neither, the window stays where it is.
    std::optional<CopilotScreen> screen = m_parts.screenOf ? m_parts.screenOf(m_frame) : std::nullopt;
    if (!screen && m_parts.pointerScreen) {
        screen = m_parts.pointerScreen();
    }
    if (screen) {
        place(*screen);
    }
}

void CopilotPanelController::place(const CopilotScreen &screen)
{
    m_frame = CopilotPanelRules::frameOn(screen.geometry, screen.available);
    m_window->setFrame(m_frame);
}

void CopilotPanelController::watchScreens(QObject *context, std::function<void()> changed)
{
    // The connections end with `context`, or with the screen when that is destroyed. One desktop
    // change can raise several of these signals, so `changed` must bear repeated calls.
    const auto watch = [context, changed](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, context, changed);
        QObject::connect(screen, &QScreen::availableGeometryChanged, context, changed);
    };
    for (QScreen *screen : QGuiApplication::screens()) {
        watch(screen);
    }
    // The loop above covered only the screens present at the time, so a new one needs its own
    // connections.
    QObject::connect(qApp, &QGuiApplication::screenAdded, context, [watch, changed](QScreen *screen) {
        watch(screen);
        changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, context, changed);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, context, changed);
}

} // namespace vx
