import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A round icon button of the copilot's window: a symbol on a faint disc, or
// on an ink disc when `inked`; outlined and tertiary when disabled.
IconButton {
    id: button

    required symbol
    property real diameter: 32
    property bool inked: false
    property bool strongOutline: false

    implicitWidth: diameter
    implicitHeight: diameter
    symbolSize: 13

    plateRadius: width / 2
    plate: !enabled ? "transparent"
         : inked ? Theme.colors.ink
         : Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.08)
    plateBorderWidth: enabled ? 0 : 0.5
    plateBorderColor: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b,
                              strongOutline ? 0.3 : 0.14)
    symbolInk: !enabled ? Theme.colors.textTertiary : inked ? Theme.colors.onInk : Theme.colors.textPrimary
}
