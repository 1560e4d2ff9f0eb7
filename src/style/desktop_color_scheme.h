#pragma once

#include <QObject>
#include <QVariant>

#include <memory>

namespace vx {

enum class ColorScheme { Light, Dark };

// The desktop's light or dark preference. Tests and the live reader both set
// it through setColorScheme(); observers hear each change once.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorScheme(ColorScheme initial = ColorScheme::Light, QObject *parent = nullptr);

    ColorScheme colorScheme() const { return m_scheme; }
    bool isDark() const { return m_scheme == ColorScheme::Dark; }
    void setColorScheme(ColorScheme scheme);

    // Follows the freedesktop settings portal ("org.freedesktop.appearance"
    // "color-scheme"). Light until the portal answers, and for good when no
    // portal is reachable.
    static std::unique_ptr<DesktopColorScheme> live();

signals:
    void colorSchemeChanged(vx::ColorScheme scheme);

private:
    ColorScheme m_scheme;
};

// The portal's "color-scheme" value (an unsigned integer, possibly wrapped in
// D-Bus variants): 1 asks for dark; everything else, including no value, is light.
ColorScheme colorSchemeFromPortal(const QVariant &value);

} // namespace vx
