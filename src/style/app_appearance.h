#pragma once

#include "style/app_theme.h"
#include "style/desktop_color_scheme.h"
#include "style/theme_sizes.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vx {

// The application-wide appearance: light or dark forced for the whole
// application, or following the desktop. Views take their colours, fonts and
// pill styles from here and redraw when `changed` fires.
//
// In QML it is the singleton `Theme` of the module Vellumix.Style: the
// application's own instance (see setShared), never one QML builds itself.
class AppAppearance : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(vx::ThemeColors colors READ colors NOTIFY changed)
    Q_PROPERTY(vx::FontToken title READ title CONSTANT)
    Q_PROPERTY(vx::FontToken headline READ headline CONSTANT)
    Q_PROPERTY(vx::ThemeSizes sizes READ sizes CONSTANT)
    Q_PROPERTY(vx::PillStyle primaryPill READ primaryPill NOTIFY changed)
    Q_PROPERTY(vx::PillStyle secondaryPill READ secondaryPill NOTIFY changed)
public:
    explicit AppAppearance(const DesktopColorScheme &desktop, QObject *parent = nullptr);

    // The scheme forced on the application; none follows the desktop.
    std::optional<ColorScheme> forcedScheme() const { return m_forced; }
    void setForcedScheme(std::optional<ColorScheme> scheme);

    // The effective appearance.
    ColorScheme colorScheme() const;
    bool isDark() const { return colorScheme() == ColorScheme::Dark; }

    ThemeColors colors() const { return ThemeColors::resolved(colorScheme()); }
    FontToken title() const { return AppTheme::title; }
    FontToken headline() const { return AppTheme::headline; }
    ThemeSizes sizes() const { return {}; }
    PillStyle primaryPill() const { return AppTheme::primaryPill(colorScheme()); }
    PillStyle secondaryPill() const { return AppTheme::secondaryPill(colorScheme()); }

    // The instance QML's `Theme` hands out; the owner clears it before it goes.
    static void setShared(AppAppearance *appearance);
    static AppAppearance *create(QQmlEngine *, QJSEngine *);

signals:
    // The effective appearance changed.
    void changed();

private:
    // Outlives this object (both belong to the application model).
    const DesktopColorScheme &m_desktop;
    std::optional<ColorScheme> m_forced;
};

} // namespace vx
