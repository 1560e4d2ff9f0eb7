/*
 * Shows one pill window for whichever session is presented last. present() makes the window on
 * first use, builds a view model when the session changes, then picks a screen, sets the frame and
 * brings the window to the front. Signals of the session take the pill away again when it is
 * hidden or destroyed.
 */
#include "dictation/pill_panel.h"

#include "platform/floating_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace vx {

namespace {

class LivePillScreens final : public PillScreens {
public:
    QList<PillScreen> screens() const override
    {
        QList<PillScreen> all;
        const QScreen *primary = QGuiApplication::primaryScreen();
        for (const QScreen *screen : QGuiApplication::screens()) {
            all.append({screen->geometry(), screen->availableGeometry(), screen == primary});
        }
        return all;
    }

    std::optional<QRect> activeWindow() const override { return FloatingWindow::activeWindowFrame(); }
};

// Shared area of two rectangles, 0 if they do not meet; widened to 64 bits before multiplying so
// that it cannot overflow an int.
qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

std::unique_ptr<PillScreens> PillScreens::live()
{
    return std::make_unique<LivePillScreens>();
}

PillPanelController::PillPanelController(Clock &clock, std::unique_ptr<PillScreens> screens,
                                         std::function<std::unique_ptr<PillWindow>()> makeWindow,
                                         std::function<void(const QString &)> writeClipboard)
    : m_clock(clock), m_screens(std::move(screens)), m_makeWindow(std::move(makeWindow)),
      m_writeClipboard(std::move(writeClipboard))
{
}

PillPanelController::~PillPanelController()
{
    // The connections hang on the model, which is deleted only later; left in place, a session's
    // signal could still call into this destroyed controller.
    QObject::disconnect(m_hiding);
    QObject::disconnect(m_ending);
    if (m_window) {
        m_window->setModel(nullptr);
    }
    // The view goes before its model: the window's deletion is posted first.
    m_window.reset();
    dropModel();
}

// Lets go of the model at once but deletes it from the event loop, so code of the old view still
// on the stack can finish.
void PillPanelController::dropModel()
{
    if (m_model) {
        m_model.release()->deleteLater();
    }
}

std::optional<PillScreen> PillPanelController::chooseScreen(const QList<PillScreen> &screens,
                                                            std::optional<QRect> activeWindow)
{
    if (screens.isEmpty()) {
        return std::nullopt;
    }
    if (activeWindow) {
        // The screen holding the window's centre, else the one it covers most.
        for (const PillScreen &screen : screens) {
            if (screen.geometry.contains(activeWindow->center())) {
                return screen;
            }
        }
        const PillScreen *most = nullptr;
        for (const PillScreen &screen : screens) {
            // Starts from 0 and needs a strictly larger area, so a screen the window does not
            // touch is never picked and the first of equals wins.
            if (overlap(screen.geometry, *activeWindow) > (most ? overlap(most->geometry, *activeWindow) : 0)) {
                most = &screen;
            }
        }
        if (most) {
            return *most;
        }
    }
    for (const PillScreen &screen : screens) {
        if (screen.primary) {
            return screen;
        }
    }
    return screens.first();
}

QRect PillPanelController::frameOn(const PillScreen &screen)
{
    const QRect &available = screen.available;
    const int centre = available.x() + available.width() / 2;
    // An available area of 1920 by 1040 at 0,0 gives centre 960, x 630 and y 1040 - 24 - 300 =
    // 716, so the bottom edge lies at 1016.
    return {centre - kWidth / 2, available.y() + available.height() - kLift - kHeight, kWidth, kHeight};
}

void PillPanelController::present(PillSession &session)
{
    if (!m_window && m_makeWindow) {
        m_window = m_makeWindow();
    }
    // Presenting the same session again keeps its model and just places and shows the window.
    // m_hosted turns null when its session is destroyed, so a new session at the same address
    // still counts as different.
    if (m_hosted != &session) {
        m_hosted = &session;
        QObject::disconnect(m_hiding);
        QObject::disconnect(m_ending);
        // The previous view may still be handling the click that led here.
        dropModel();
        m_model = std::make_unique<PillViewModel>(session, m_clock, m_writeClipboard);
        if (m_window) {
            // The window gets the new model before the event loop deletes the old one.
            m_window->setModel(m_model.get());
        }
        PillSession *hosted = &session;
        m_hiding = QObject::connect(&session, &PillSession::phaseChanged, m_model.get(), [this, hosted] {
            if (hosted->phase().kind == PillSession::Phase::Kind::hidden) {
                orderOut();
            }
        });
        // A session that goes takes its view with it.
        m_ending = QObject::connect(&session, &QObject::destroyed, m_model.get(), [this] {
            orderOut();
            if (m_window) {
                m_window->setModel(nullptr);
            }
            dropModel();
        });
    }
    m_shown = true;
    if (!m_window) {
        return;
    }
    // Chosen anew at each call, so the pill follows the active window between holds; with no
    // screen the window keeps its last frame.
    if (const auto screen = chooseScreen(m_screens->screens(), m_screens->activeWindow())) {
        m_window->setFrame(frameOn(*screen));
    }
    m_window->orderFront();
}

void PillPanelController::dismiss()
{
    orderOut();
}

void PillPanelController::orderOut()
{
    m_shown = false;
    if (m_window) {
        m_window->orderOut();
    }
}

} // namespace vx
