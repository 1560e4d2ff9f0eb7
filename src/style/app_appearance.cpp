/*
 * Derives the effective scheme from a forced value or else the desktop's, and signals when that
 * result changes. QML receives the instance given to setShared, so that call has to come before
 * the first create, which otherwise installs a light fallback.
 */
#include "style/app_appearance.h"

#include <QJSEngine>
#include <QPointer>

namespace vx {

namespace {

// The QPointer turns null when the instance is destroyed, so no dangling pointer is handed out.
QPointer<AppAppearance> &shared()
{
    static QPointer<AppAppearance> instance;
    return instance;
}

} // namespace

AppAppearance::AppAppearance(const DesktopColorScheme &desktop, QObject *parent)
    : QObject(parent), m_desktop(desktop)
{
    connect(&desktop, &DesktopColorScheme::colorSchemeChanged, this, [this] {
        if (!m_forced) {
            emit changed();
        }
    });
}

void AppAppearance::setForcedScheme(std::optional<ColorScheme> scheme)
{
    // Forcing dark on a dark desktop changes nothing visible and emits nothing.
    const ColorScheme before = colorScheme();
    m_forced = scheme;
    if (colorScheme() != before) {
        emit changed();
    }
}

ColorScheme AppAppearance::colorScheme() const
{
    return m_forced.value_or(m_desktop.colorScheme());
}

void AppAppearance::setShared(AppAppearance *appearance)
{
    shared() = appearance;
}

AppAppearance *AppAppearance::create(QQmlEngine *, QJSEngine *)
{
    if (!shared()) {
        // Views made without an application (tests) follow a light desktop.
        static DesktopColorScheme light(ColorScheme::Light);
        static AppAppearance fallback(light);
        shared() = &fallback;
    }
    // Without this the QML engine would take ownership and delete an object that C++ owns.
    QJSEngine::setObjectOwnership(shared(), QJSEngine::CppOwnership);
    return shared();
}

} // namespace vx
