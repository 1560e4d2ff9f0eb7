import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Ui

// The square icon button of the main window's chrome: a symbol in a 28-point
// square, brighter over a soft fill while the pointer is on it; its label is
// its tooltip and its accessible name. Disabled it is dimmed and inert.
Pressable {
    id: control

    required property string symbol
    required property string label
    // The symbol's colours, and the fill under the pointer: the window's by
    // default, or those of the paper the button lies on.
    property color ink: Theme.colors.textPrimary
    property color restingInk: Theme.colors.textSecondary
    property color hoverFill: Theme.colors.hover

    implicitWidth: 28
    implicitHeight: 28
    tip: label
    opacity: enabled ? (down ? 0.8 : 1) : 0.4
    Accessible.name: label
    Accessible.role: Accessible.Button

    readonly property bool lit: enabled && hovered

    contentItem: Item {
        implicitWidth: 28
        implicitHeight: 28
        Rectangle {
            anchors.fill: parent
            radius: Theme.sizes.controlRadius
            color: control.lit ? control.hoverFill : "transparent"
        }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: control.symbol
            size: Theme.sizes.iconSize
            ink: control.lit ? control.ink : control.restingInk
        }
    }
}
