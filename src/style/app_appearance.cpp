#include "style/app_appearance.h"

namespace vx {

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

} // namespace vx
