/*
 * Turns the saved appearance setting into the forms other code uses: an enum value, its stored
 * spelling, a translated label, a chrome name and a forced scheme. A read goes from the defaults
 * through fromRawValue into current, on which apply and the defaults-based resolvedChrome build.
 * No result is kept, so a changed setting has no effect on the forced scheme until apply runs
 * again.
 */
#include "style/appearance_preference.h"

#include "platform/defaults.h"
#include "style/app_appearance.h"

#include <QCoreApplication>

namespace vx {

namespace {

const QString kLight = QStringLiteral("light");
const QString kDark = QStringLiteral("dark");

} // namespace

// fromRawValue searches this list, so a case left out here could not be read back and its saved
// value would count as System.
QList<AppearancePreference> AppearancePreference::allCases()
{
    return {System, Light, Dark, Glass};
}

// Matching is exact and case-sensitive: "dark" gives Dark, while "Dark" or an empty string gives
// nullopt.
std::optional<AppearancePreference> AppearancePreference::fromRawValue(const QString &raw)
{
    for (AppearancePreference preference : allCases()) {
        if (preference.rawValue() == raw) {
            return preference;
        }
    }
    return std::nullopt;
}

QString AppearancePreference::rawValue() const
{
    switch (m_case) {
    case System:
        return QStringLiteral("system");
    case Light:
        return kLight;
    case Dark:
        return kDark;
    case Glass:
        return QStringLiteral("glass");
    }
    Q_UNREACHABLE();
}

QString AppearancePreference::label() const
{
    switch (m_case) {
    case System:
        return QCoreApplication::translate("AppearancePreference", "Sistema");
    case Light:
        return QCoreApplication::translate("AppearancePreference", "Claro");
    case Dark:
        return QCoreApplication::translate("AppearancePreference", "Escuro");
    case Glass:
        return QCoreApplication::translate("AppearancePreference", "Vidro",
                                           "Appearance: translucent window and stickies");
    }
    Q_UNREACHABLE();
}

AppearancePreference AppearancePreference::current(const Defaults &defaults)
{
    const auto stored = defaults.stringValue(QString::fromLatin1(kDefaultsKey));
    if (!stored) {
        return System;
    }
    return fromRawValue(*stored).value_or(System);
}

QString AppearancePreference::resolvedChrome(AppearancePreference preference, ColorScheme desktop)
{
    switch (preference) {
    case Light:
        return kLight;
    case Dark:
        return kDark;
    // Glass has no chrome name of its own: on a dark desktop it gives "dark", as System does.
    case System:
    case Glass:
        break;
    }
    return desktop == ColorScheme::Dark ? kDark : kLight;
}

QString AppearancePreference::resolvedChrome(const Defaults &defaults, const DesktopColorScheme &desktop)
{
    return resolvedChrome(current(defaults), desktop.colorScheme());
}

void AppearancePreference::apply(const Defaults &defaults, AppAppearance &appearance)
{
    switch (current(defaults)) {
    case Light:
        appearance.setForcedScheme(ColorScheme::Light);
        return;
    case Dark:
        appearance.setForcedScheme(ColorScheme::Dark);
        return;
    case System:
    case Glass:
        // The call is needed even with nothing to force, since an earlier Light or Dark may have
        // left a scheme forced.
        appearance.setForcedScheme(std::nullopt);
        return;
    }
}

} // namespace vx
