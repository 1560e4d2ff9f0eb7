/*
 * Builds a hidden sticky window with its editor page already loading, and hands both over when a
 * new sticky needs them. prepareSoon() starts a delay, make() builds the parts when it ends, and
 * take() passes them on or throws them away if the profile differs. Until then the page's
 * callbacks record in the parts how far the load came.
 */
#include "application/ready_sticky.h"

#include "editor/bridge_out.h"
#include "editor/editor_scheme.h"
#include "editor/quick_editor_page.h"
#include "notewindow/quick_sticky_window.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>

namespace vx {

namespace {

// Silent unless asked for (the Ctrl+N benchmark and journey wait for it).
Q_LOGGING_CATEGORY(lcReadySticky, "dev.tarno.vellumix.app.ready", QtInfoMsg)

} // namespace

ReadySticky::ReadySticky(QQmlEngine &engine, Clock &clock, std::function<QQuickWebEngineProfile *()> profile)
    : m_engine(engine), m_clock(clock), m_profile(std::move(profile))
{
}

ReadySticky::~ReadySticky()
{
    if (m_timer != 0) {
        m_clock.unschedule(m_timer);
    }
    drop();
}

std::optional<ReadySticky::Parts> ReadySticky::take(QQuickWebEngineProfile *profile)
{
    if (!m_parts) {
        return std::nullopt;
    }
    // A page belongs to the profile it was made on, so a mismatch, or no profile at all, discards
    // the kept sticky instead of leaving it for later.
    if (!profile || profile != m_madeOn) {
        drop();
        return std::nullopt;
    }
    // The callbacks hold a raw pointer to this Parts, which dies when take() returns; they are
    // cleared before its contents are moved out.
    std::unique_ptr<Parts> parts = std::move(m_parts);
    // The host that takes the page answers it from now on.
    parts->page->onMessage = nullptr;
    parts->page->onNavigation = nullptr;
    parts->page->onProcessTerminated = nullptr;
    return std::move(*parts);
}

void ReadySticky::prepareSoon()
{
    if (m_parts) {
        return;
    }
    // A new ask restarts the delay: asks at 0 s and 2 s give one sticky at 5 s.
    if (m_timer != 0) {
        m_clock.unschedule(m_timer);
    }
    m_timer = m_clock.schedule(kDelay, [this] {
        m_timer = 0;
        make();
    });
}

void ReadySticky::forget(QQuickWebEngineProfile *profile)
{
    if (m_parts && profile == m_madeOn) {
        drop();
    }
}

void ReadySticky::make()
{
    // The profile is asked for now and not at the time of the ask, because the user may have
    // changed or signed out during the delay.
    QQuickWebEngineProfile *profile = m_profile ? m_profile() : nullptr;
    if (m_parts || !profile) {
        return;
    }
    auto parts = std::make_unique<Parts>();
    parts->window = std::make_shared<QuickStickyWindow>(m_engine, m_clock);
    parts->page = std::make_unique<QuickEditorPage>(m_engine, *profile);
    QQuickItem *item = parts->page->item();
    if (!item || !parts->window->window()) {
        return;
    }
    // The page waits in the hidden window that will show it, so it never
    // changes windows.
    item->setParentItem(parts->window->window()->contentItem());
    // The address stays good when the unique_ptr moves into m_parts, since the Parts object itself
    // does not move.
    Parts *kept = parts.get();
    parts->page->onMessage = [kept](const QJsonValue &body) {
        const auto message = BridgeOut::decodeBody(body);
        if (message && std::holds_alternative<BridgeOut::Ready>(message->message())) {
            kept->loaded = EditorHost::PageLoad::ready;
            qCDebug(lcReadySticky) << "next sticky's page ready";
        }
    };
    parts->page->onNavigation = [](const QUrl &url, NavigationType) {
        return url.scheme() == QLatin1String(kEditorScheme);
    };
    // A page whose process died is loaded again by the host that takes it.
    parts->page->onProcessTerminated = [kept] { kept->loaded = EditorHost::PageLoad::none; };
    // Set before load() so that a later ready message is not overwritten by this state.
    parts->loaded = EditorHost::PageLoad::loading;
    parts->page->load(EditorSchemeResponder::indexURL());
    m_madeOn = profile;
    m_parts = std::move(parts);
}

void ReadySticky::drop()
{
    m_parts.reset();
    m_madeOn = nullptr;
}

} // namespace vx
