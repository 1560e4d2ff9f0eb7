/*
 * Drives one board page: loads it under a time limit, passes its posts on, filters its
 * navigations, turns pinches into wheel events and loads it again when its render process ends.
 * The constructor installs the page's callbacks before the first load, so that they are in place
 * for what the load reports. After tearDown() posts, pinches, scripts and navigations have no
 * effect; the destructor runs it too, then drops the remaining callbacks.
 */
#include "board/board_web_view.h"

#include "editor/editor_scheme.h"
#include "editor/quick_editor_page.h"
#include "platform/workspace.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vx {

const QUrl &BoardWebView::pageURL()
{
    static const QUrl url(QStringLiteral("vellumix-editor://app/board.html"));
    return url;
}

BoardWebView::BoardWebView(Parts parts) : m_parts(std::move(parts))
{
    EditorPage &page = *m_parts.page;
    // Each callback holds a weak reference to m_alive, which goes with the view: one that runs
    // later finds it expired and does not touch the view.
    const std::weak_ptr<bool> alive = m_alive;
    page.onMessage = [this, alive](const QJsonValue &body) {
        if (!alive.expired() && onMessage) {
            onMessage(body);
        }
    };
    page.onNavigation = [this, alive](const QUrl &url, NavigationType type) {
        return !alive.expired() && decide(url, type);
    };
    page.onProcessTerminated = [this, alive] {
        if (alive.expired() || m_tornDown) {
            return;
        }
        if (onReload) {
            // The owner may drop this view from its reload reset.
            auto reload = onReload;
            reload();
            if (alive.expired()) {
                return;
            }
        }
        load();
    };
    page.onLoadFinished = [this, alive](bool) {
        if (!alive.expired() && m_loadTimer != 0) {
            m_parts.clock->unschedule(std::exchange(m_loadTimer, 0));
        }
    };
    page.onPinch = [this, alive](double magnification, QPointF at) {
        if (!alive.expired()) {
            zoom(magnification, at);
        }
    };
    load();
}

std::unique_ptr<BoardWebView> BoardWebView::live(QQmlEngine &engine, QQuickWebEngineProfile &profile,
                                                 std::shared_ptr<Clock> clock)
{
    auto page = std::make_unique<QuickEditorPage>(engine, profile);
    page->setAccessibleName(QCoreApplication::translate("BoardWebView", "Board"));
    return std::make_unique<BoardWebView>(Parts{std::move(page), std::move(clock), openExternalUrl});
}

BoardWebView::~BoardWebView()
{
    tearDown();
    EditorPage &page = *m_parts.page;
    page.onProcessTerminated = nullptr;
    page.onLoadFinished = nullptr;
}

void BoardWebView::load()
{
    // A load begun while another is pending drops the old timer first, so its timeout cannot stop
    // the new load. 0 means that no timer runs.
    if (m_loadTimer != 0) {
        m_parts.clock->unschedule(std::exchange(m_loadTimer, 0));
    }
    m_parts.page->load(pageURL());
    // The page comes from the application's own files; a load that hangs
    // this long is given up.
    const std::weak_ptr<bool> alive = m_alive;
    m_loadTimer = m_parts.clock->schedule(kLoadTimeout, [this, alive] {
        if (!alive.expired()) {
            m_loadTimer = 0;
            m_parts.page->stopLoading();
        }
    });
}

void BoardWebView::evaluate(const QString &script)
{
    if (!m_tornDown) {
        m_parts.page->runScript(script);
    }
}

std::optional<double> BoardWebView::deltaY(double magnification)
{
    if (magnification == 0) {
        return std::nullopt;
    }
    // A step of 0.1 gives -100 times ln 1.1, about -9.5, and one of -0.5 gives about 69.3. The
    // floor of 0.01 keeps the logarithm defined for steps of -1 and below, which give about 460.5.
    const double delta = -100 * std::log(std::max(0.01, 1 + magnification));
    // A step so small that 1 + magnification rounds to 1 ends here as 0; an infinite one ends here
    // too.
    if (delta == 0 || !std::isfinite(delta)) {
        return std::nullopt;
    }
    return delta;
}

void BoardWebView::zoom(double magnification, QPointF at)
{
    if (const auto delta = deltaY(magnification)) {
        evaluate(wheelScript(*delta, at));
    }
}

QString BoardWebView::number(double value)
{
    char text[32];
    // to_chars ignores the locale, so the decimal sign is a point, as the script needs. 12 becomes
    // "12.0", 0.5 stays "0.5", and a text with an exponent is left as it is.
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    QString written = QString::fromLatin1(text, result.ptr - text);
    if (std::isfinite(value) && !written.contains(QLatin1Char('.')) && !written.contains(QLatin1Char('e'))) {
        written += QStringLiteral(".0");
    }
    return written;
}

QString BoardWebView::wheelScript(double deltaY, QPointF at)
{
    const QString x = number(at.x());
    const QString y = number(at.y());
    // A point outside the page hits no element, and the event then goes to the document's root
    // element.
    return QStringLiteral("(() => { const t = document.elementFromPoint(") + x + QStringLiteral(", ") + y
           + QStringLiteral(") || document.documentElement; t.dispatchEvent(new WheelEvent('wheel', {deltaY: ")
           + number(deltaY) + QStringLiteral(", deltaMode: 0, ctrlKey: true, clientX: ") + x
           + QStringLiteral(", clientY: ") + y
           + QStringLiteral(", bubbles: true, cancelable: true, composed: true})); })()");
}

bool BoardWebView::policy(const QUrl &url, NavigationType type)
{
    return url.scheme() == QLatin1String(kEditorScheme) && type != NavigationType::backForward;
}

bool BoardWebView::decide(const QUrl &url, NavigationType type)
{
    if (m_tornDown || url.isEmpty()) {
        return false;
    }
    if (policy(url, type)) {
        return true;
    }
    const QString scheme = url.scheme().toLower();
    const bool webOrMail = scheme == QLatin1String("http") || scheme == QLatin1String("https")
                           || scheme == QLatin1String("mailto");
    // A web or mail address reached in another way than by a link is refused without being opened
    // anywhere.
    if (webOrMail && type == NavigationType::link && m_parts.openExternal) {
        m_parts.openExternal(url);
    }
    return false;
}

void BoardWebView::tearDown()
{
    if (m_tornDown) {
        return;
    }
    // Set before anything else, so a repeated call, such as the destructor's after an explicit
    // one, returns at once.
    m_tornDown = true;
    onMessage = nullptr;
    EditorPage &page = *m_parts.page;
    page.onMessage = nullptr;
    page.onPinch = nullptr;
    page.onNavigation = [](const QUrl &, NavigationType) { return false; };
    if (m_loadTimer != 0) {
        m_parts.clock->unschedule(std::exchange(m_loadTimer, 0));
    }
    page.stopLoading();
}

} // namespace vx
