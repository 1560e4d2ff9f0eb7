import QtQuick
import Vellumix.Style

// A tinted translucent shape of the copilot's window; its radius is also
// the window's shape there.
Rectangle {
    id: glass

    readonly property real shapeRadius: radius

    color: Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g, Theme.colors.surface.b, 0.94)
    border.width: 1
    border.color: Theme.colors.border
    antialiasing: true
}
