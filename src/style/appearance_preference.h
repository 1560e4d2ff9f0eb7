#pragma once

#include "style/desktop_color_scheme.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

class AppAppearance;
class Defaults;

// How the user wants the application to look: follow the desktop, always
// light, always dark, or glass (translucent windows, following the desktop's
// light or dark). Stored under "appearance" as its raw value; nothing caches
// it, every reader reads the defaults again.
class AppearancePreference {
public:
    enum Case { System, Light, Dark, Glass };

    static constexpr auto kDefaultsKey = "appearance";

    constexpr AppearancePreference(Case value = System) : m_case(value) {}
    constexpr operator Case() const { return m_case; }

    // In the order every list of them shows.
    static QList<AppearancePreference> allCases();
    static std::optional<AppearancePreference> fromRawValue(const QString &raw);

    QString rawValue() const;
    // The localised label ("Sistema", "Claro", "Escuro", "Vidro").
    QString label() const;

    // The saved preference; a missing or unknown stored value is `System`.
    static AppearancePreference current(const Defaults &defaults);
    // "light" or "dark": the look the editor and board pages give their own
    // chrome. System and glass follow the desktop.
    static QString resolvedChrome(const Defaults &defaults, const DesktopColorScheme &desktop);
    static QString resolvedChrome(AppearancePreference preference, ColorScheme desktop);
    // Sets the application-wide appearance from `current`: forced light or
    // dark, or following the desktop for system and glass.
    static void apply(const Defaults &defaults, AppAppearance &appearance);

private:
    Case m_case;
};

} // namespace vx
