#pragma once

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The text sizes and corner radii the small chrome of windows shares (the
// sticky's bar and footer, its capsule, toasts and hints), in logical pixels.
// QML reads them as `Theme.sizes`.
struct ThemeSizes {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int captionText MEMBER captionText CONSTANT)
    Q_PROPERTY(int smallText MEMBER smallText CONSTANT)
    Q_PROPERTY(int bodyText MEMBER bodyText CONSTANT)
    Q_PROPERTY(double controlRadius MEMBER controlRadius CONSTANT)
    Q_PROPERTY(double controlSize MEMBER controlSize CONSTANT)
    Q_PROPERTY(double iconSize MEMBER iconSize CONSTANT)
    Q_PROPERTY(double toastRadius MEMBER toastRadius CONSTANT)
    Q_PROPERTY(double detailedToastRadius MEMBER detailedToastRadius CONSTANT)
public:
    // Secondary marks: counts, the project's initial, a toast's detail.
    int captionText = 11;
    // Titles, footers and the labels of small buttons.
    int smallText = 12;
    // The text of pills and toasts.
    int bodyText = 13;
    // A square button's rounded corner and its side.
    double controlRadius = 6;
    double controlSize = 24;
    // A symbol drawn inside such a button.
    double iconSize = 14;
    // A toast's corner: one line, and with a detail below it.
    double toastRadius = 18;
    double detailedToastRadius = 20;

    bool operator==(const ThemeSizes &) const = default;
};

} // namespace vx
