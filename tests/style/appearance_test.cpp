/*
 * Checks how a saved appearance choice and the desktop's light or dark setting combine into the
 * scheme the app shows, and how that scheme picks concrete colours, fonts and button styles. A
 * stored value is read into a preference, and applying the preference either forces a scheme on an
 * AppAppearance or clears the force, so that the DesktopColorScheme it was built on decides. The
 * theme tests then resolve colour tokens for both schemes and read them by property name, as a
 * view would. Table rows build their own defaults and appearance objects, so no row sees what an
 * earlier one stored or forced.
 */
#include "style/app_appearance.h"
#include "style/app_theme.h"
#include "style/appearance_preference.h"
#include "style/desktop_color_scheme.h"
#include "support/memory_defaults.h"

#include <QDBusVariant>
#include <QJsonValue>
#include <QMetaProperty>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::MemoryDefaults;

// Keeps a missing setting apart from an empty one: a null pointer gives nullopt, while "" gives a
// JSON string of length zero. Both end up as System, but by different routes.
std::optional<QJsonValue> stored(const char *raw)
{
    if (!raw) {
        return std::nullopt;
    }
    return QJsonValue(QString::fromUtf8(raw));
}

// Writes nothing for nullopt, so the key stays absent instead of holding a JSON null. The
// missing-setting rows depend on that.
void store(MemoryDefaults &defaults, const std::optional<QJsonValue> &value)
{
    if (value) {
        defaults.setValue("appearance", *value);
    }
}

// The raw values are what gets saved, so renaming one would make existing settings read as
// unknown. Matching is case-sensitive: "dark" is a case, "Dark" is not.
TEST(AppearancePreference, CasesRawValuesAndLabelsInOrder)
{
    QStringList raws;
    QStringList labels;
    for (auto preference : AppearancePreference::allCases()) {
        raws << preference.rawValue();
        labels << preference.label();
        EXPECT_EQ(AppearancePreference::fromRawValue(preference.rawValue()), preference);
    }
    EXPECT_EQ(raws, (QStringList{"system", "light", "dark", "glass"}));
    EXPECT_EQ(labels, (QStringList{"Sistema", "Claro", "Escuro", "Vidro"}));
    EXPECT_EQ(AppearancePreference::fromRawValue("Dark"), std::nullopt);
}

TEST(AppearancePreference, CurrentReadsTheStoredRawValueAndFallsBackToSystem)
{
    struct Case {
        std::optional<QJsonValue> value;
        AppearancePreference expected;
    };
    // Only an exact string match counts. " dark" is not trimmed, and the number 2 is not taken as
    // an index, although dark sits at position 2 in allCases().
    const Case cases[] = {
        {std::nullopt, AppearancePreference::System},
        {stored("system"), AppearancePreference::System},
        {stored("light"), AppearancePreference::Light},
        {stored("dark"), AppearancePreference::Dark},
        {stored("glass"), AppearancePreference::Glass},
        {stored("Dark"), AppearancePreference::System},
        {stored(" dark"), AppearancePreference::System},
        {stored(""), AppearancePreference::System},
        {QJsonValue(true), AppearancePreference::System},
        {QJsonValue(2), AppearancePreference::System},
    };
    for (const auto &c : cases) {
        MemoryDefaults defaults;
        store(defaults, c.value);
        EXPECT_EQ(AppearancePreference::current(defaults), c.expected)
            << (c.value ? c.value->toVariant().toString().toStdString() : "missing");
        // An unknown value is read as system but left as it is.
        EXPECT_EQ(defaults.value("appearance"), c.value);
    }
}

// Chrome has just two outcomes, so glass has no chrome of its own and follows the desktop exactly
// as system does. Each stored value is tried on both desktops, because a value that ignored the
// desktop would look right on one of them.
TEST(AppearancePreference, ResolvedChromeFollowsTheDesktopForSystemAndGlass)
{
    struct Case {
        const char *stored;
        ColorScheme desktop;
        const char *chrome;
    };
    const Case cases[] = {
        {"light", ColorScheme::Light, "light"}, {"light", ColorScheme::Dark, "light"},
        {"dark", ColorScheme::Light, "dark"},   {"dark", ColorScheme::Dark, "dark"},
        {"system", ColorScheme::Light, "light"}, {"system", ColorScheme::Dark, "dark"},
        {"glass", ColorScheme::Light, "light"},  {"glass", ColorScheme::Dark, "dark"},
        {nullptr, ColorScheme::Light, "light"},  {nullptr, ColorScheme::Dark, "dark"},
        {"Dark", ColorScheme::Light, "light"},   {"Dark", ColorScheme::Dark, "dark"},
    };
    for (const auto &c : cases) {
        MemoryDefaults defaults;
        store(defaults, stored(c.stored));
        const DesktopColorScheme desktop(c.desktop);
        EXPECT_EQ(AppearancePreference::resolvedChrome(defaults, desktop), c.chrome)
            << (c.stored ? c.stored : "missing") << " on a " << (desktop.isDark() ? "dark" : "light") << " desktop";
    }
}

// Forcing is optional: light and dark set a scheme, and the other values must clear it, including
// a missing or unknown one. An unknown "Dark" therefore removes an earlier force instead of
// leaving it in place.
TEST(AppearancePreference, ApplyForcesLightOrDarkAndOtherwiseFollowsTheDesktop)
{
    struct Case {
        const char *stored;
        std::optional<ColorScheme> forced;
    };
    const Case cases[] = {
        {"light", ColorScheme::Light}, {"dark", ColorScheme::Dark}, {"system", std::nullopt},
        {"glass", std::nullopt},       {nullptr, std::nullopt},     {"Dark", std::nullopt},
    };
    for (const auto &c : cases) {
        MemoryDefaults defaults;
        store(defaults, stored(c.stored));
        // The desktop is dark while the leftover force is light, so a force that was not cleared
        // shows up in isDark() as well as in forcedScheme().
        DesktopColorScheme desktop(ColorScheme::Dark);
        AppAppearance appearance(desktop);
        appearance.setForcedScheme(ColorScheme::Light); // whatever an earlier apply left
        AppearancePreference::apply(defaults, appearance);
        EXPECT_EQ(appearance.forcedScheme(), c.forced) << (c.stored ? c.stored : "missing");
        // With no force the expected scheme is the desktop's, hence value_or(Dark). Stored "light"
        // gives false, and "glass" gives nullopt, then Dark, then true.
        EXPECT_EQ(appearance.isDark(), c.forced.value_or(ColorScheme::Dark) == ColorScheme::Dark);
    }
}

// The counter follows the visible scheme, not the calls made. It goes 1 for the desktop turning
// dark, 2 for light being forced, stays at 2 while the desktop moves underneath, 3 for dark being
// forced, and stays at 3 when glass releases the force onto a desktop that is already dark.
TEST(AppAppearance, FollowsDesktopChangesOnlyWhileNotForced)
{
    MemoryDefaults defaults;
    DesktopColorScheme desktop(ColorScheme::Light);
    AppAppearance appearance(desktop);
    int changes = 0;
    QObject::connect(&appearance, &AppAppearance::changed, [&] { ++changes; });

    desktop.setColorScheme(ColorScheme::Dark);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changes, 1);

    defaults.setString("appearance", "light");
    AppearancePreference::apply(defaults, appearance);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(changes, 2);

    // Two changes are made so that the desktop ends on Dark again. The last step needs this:
    // releasing the force on a light desktop would be a visible change and would raise the count.
    desktop.setColorScheme(ColorScheme::Light);
    desktop.setColorScheme(ColorScheme::Dark);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(changes, 2);

    // Forcing what is already showing changes nothing a view can see.
    defaults.setString("appearance", "dark");
    AppearancePreference::apply(defaults, appearance);
    EXPECT_EQ(changes, 3);
    defaults.setString("appearance", "glass");
    AppearancePreference::apply(defaults, appearance);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changes, 3);
}

// A new object starts as Light, so setting Light first must report nothing. Of the four calls, the
// second and the last change the value, which gives the expected Dark, Light.
TEST(DesktopColorScheme, ReportsEachChangeOnce)
{
    DesktopColorScheme desktop;
    EXPECT_EQ(desktop.colorScheme(), ColorScheme::Light);
    QList<ColorScheme> reported;
    QObject::connect(&desktop, &DesktopColorScheme::colorSchemeChanged, [&](ColorScheme s) { reported << s; });
    desktop.setColorScheme(ColorScheme::Light);
    desktop.setColorScheme(ColorScheme::Dark);
    desktop.setColorScheme(ColorScheme::Dark);
    desktop.setColorScheme(ColorScheme::Light);
    EXPECT_EQ(reported, (QList<ColorScheme>{ColorScheme::Dark, ColorScheme::Light}));
}

TEST(DesktopColorScheme, ReadsThePortalValue)
{
    // Builds the variant-inside-a-variant shape that D-Bus uses for values of open type. Calling
    // it twice nests two wrappers, and the reader has to unwrap both before it looks at the
    // number.
    const auto wrapped = [](const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); };
    struct Case {
        QVariant value;
        ColorScheme expected;
    };
    // The type matters as well as the value. Signed and unsigned 1 both mean dark, but the string
    // "1" and the boolean true do not, although QVariant could convert either to 1. An empty
    // variant, wrapped or bare, falls back to Light.
    const Case cases[] = {
        {QVariant(1u), ColorScheme::Dark},
        {wrapped(1u), ColorScheme::Dark},
        {wrapped(wrapped(1u)), ColorScheme::Dark}, // what older portals answer to Read
        {QVariant(1), ColorScheme::Dark},
        {wrapped(0u), ColorScheme::Light}, // no preference
        {wrapped(2u), ColorScheme::Light}, // prefers light
        {wrapped(QStringLiteral("1")), ColorScheme::Light},
        {wrapped(true), ColorScheme::Light},
        {wrapped(QVariant()), ColorScheme::Light},
        {QVariant(), ColorScheme::Light},
    };
    // Rows carry no text of their own, so a failure is reported by position, counted from zero:
    // case 2 is the doubly wrapped value.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(colorSchemeFromPortal(cases[i].value), cases[i].expected) << "case " << i;
    }
}

TEST(AppTheme, TokensResolveToTheirLightOrDarkValue)
{
    struct Case {
        const char *name;
        ColorToken token;
        QColor light;
        QColor dark;
    };
    // Colour channels are given as 0 to 255 and scaled here, while alpha is already a fraction.
    // Passing 0.06 gives six per cent opacity, not 0.06 of 255.
    const auto rgba = [](int r, int g, int b, double a) { return QColor::fromRgbF(r / 255.f, g / 255.f, b / 255.f, a); };
    const Case cases[] = {
        {"bg", AppTheme::bg, rgba(255, 255, 255, 1), rgba(0, 0, 0, 1)},
        {"textSecondary", AppTheme::textSecondary, rgba(0x5F, 0x5F, 0x66, 1), rgba(0xA1, 0xA1, 0xA8, 1)},
        {"selection", AppTheme::selection, rgba(0, 0, 0, 0.06), rgba(255, 255, 255, 0.12)},
        {"border", AppTheme::border, rgba(0xE7, 0xE7, 0xE9, 1), rgba(255, 255, 255, 0.1)},
        {"danger", AppTheme::danger, rgba(0xC4, 0x23, 0x1B, 1), rgba(0xFF, 0x5A, 0x4F, 1)},
        {"paperEdge", AppTheme::paperEdge, rgba(0, 0, 0, 0.06), rgba(0, 0, 0, 0)},
        {"activeTab", AppTheme::activeTab, rgba(255, 255, 255, 1), rgba(255, 255, 255, 0.1)},
        {"assistant", AppTheme::assistant, rgba(0xD9, 0x77, 0x57, 1), rgba(0xD9, 0x77, 0x57, 1)},
    };
    for (const auto &c : cases) {
        const QColor light = c.token.resolved(ColorScheme::Light);
        const QColor dark = c.token.resolved(ColorScheme::Dark);
        // QColor::rgb() leaves the alpha out, so alpha needs its own check. The tolerance is tight
        // enough to catch an alpha cut to 8 bits: 0.06 would become 15/255, about 0.0588.
        EXPECT_EQ(light.rgb(), c.light.rgb()) << c.name;
        EXPECT_NEAR(light.alphaF(), c.light.alphaF(), 1e-6) << c.name;
        EXPECT_EQ(dark.rgb(), c.dark.rgb()) << c.name;
        EXPECT_NEAR(dark.alphaF(), c.dark.alphaF(), 1e-6) << c.name;
    }
    EXPECT_EQ(AppTheme::paperEdge.resolved(ColorScheme::Dark).alpha(), 0); // draws nothing
}

TEST(AppTheme, ViewsReadResolvedColoursAndStylesByName)
{
    DesktopColorScheme desktop(ColorScheme::Dark);
    AppAppearance appearance(desktop);

    // What a view binding does: read properties by name through the meta-object.
    const QVariant colors = appearance.property("colors");
    const QMetaObject &meta = ThemeColors::staticMetaObject;
    // The count pins the set of names that views can bind to. Adding or removing a colour property
    // means updating this number.
    EXPECT_EQ(meta.propertyCount(), 28);
    const auto read = [&](const char *name) {
        // The cast is unchecked, so the variant must hold a ThemeColors by value. The pointer
        // reaches into the variant's own storage, which is why colors has to outlive each read.
        const auto *gadget = static_cast<const ThemeColors *>(colors.constData());
        return meta.property(meta.indexOfProperty(name)).readOnGadget(gadget).value<QColor>();
    };
    EXPECT_EQ(read("surface"), AppTheme::surface.resolved(ColorScheme::Dark));
    EXPECT_EQ(read("cardShadow"), AppTheme::cardShadow.resolved(ColorScheme::Dark));

    const auto title = appearance.property("title").value<FontToken>();
    EXPECT_EQ(title, (FontToken{17, QFont::DemiBold}));
    EXPECT_EQ(appearance.property("headline").value<FontToken>(), (FontToken{15, QFont::DemiBold}));

    appearance.setForcedScheme(ColorScheme::Light);
    // The property is read afresh because the variant fetched above is a copy holding the dark
    // colours, and forcing a scheme does not alter it.
    EXPECT_EQ(appearance.property("colors").value<ThemeColors>().surface, AppTheme::surface.resolved(ColorScheme::Light));
}

// Both pills shrink to 0.97 when pressed, but only the secondary one also changes fill, from fill
// to fillHover. Each scheme is checked because a style holds colours already resolved for the
// scheme it was asked for, so it has to be requested again when the scheme changes.
TEST(AppTheme, PressedSecondaryPillSwapsItsFillWhilePrimaryOnlyShrinks)
{
    for (auto scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        const PillStyle primary = AppTheme::primaryPill(scheme);
        EXPECT_EQ(primary.fillFor(false), AppTheme::ink.resolved(scheme));
        EXPECT_EQ(primary.fillFor(true), AppTheme::ink.resolved(scheme));
        EXPECT_EQ(primary.label, AppTheme::onInk.resolved(scheme));
        EXPECT_EQ(primary.font, (FontToken{13, QFont::DemiBold}));
        EXPECT_EQ(primary.horizontalPadding, 16);

        const PillStyle secondary = AppTheme::secondaryPill(scheme);
        EXPECT_EQ(secondary.fillFor(false), AppTheme::fill.resolved(scheme));
        EXPECT_EQ(secondary.fillFor(true), AppTheme::fillHover.resolved(scheme));
        EXPECT_EQ(secondary.label, AppTheme::textPrimary.resolved(scheme));
        EXPECT_EQ(secondary.font, (FontToken{13, QFont::Medium}));
        EXPECT_EQ(secondary.horizontalPadding, 14);

        for (const PillStyle &style : {primary, secondary}) {
            EXPECT_EQ(style.scaleFor(false), 1.0);
            EXPECT_EQ(style.scaleFor(true), 0.97);
            EXPECT_EQ(style.pressAnimationMs, 120);
            EXPECT_EQ(style.pressEasing, QEasingCurve::OutQuad);
        }
    }
}

} // namespace
} // namespace vx
