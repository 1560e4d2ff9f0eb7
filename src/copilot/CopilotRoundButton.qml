import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A round icon button of the copilot's window: a symbol on a faint disc, or
// on an ink disc when `inked`; outlined and tertiary when disabled.
Pressable {
    id: button

    required property string symbol
    property real symbolSize: 13
    property real diameter: 32
    property bool inked: false
    property bool strongOutline: false

    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.role: Accessible.Button

    background: Rectangle {
        radius: width / 2
        antialiasing: true
        color: !button.enabled ? "transparent"
            : button.inked ? Theme.colors.ink
            : Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.08)
        border.width: button.enabled ? 0 : 0.5
        border.color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b,
                              button.strongOutline ? 0.3 : 0.14)
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            symbol: button.symbol
            size: button.symbolSize
            ink: !button.enabled ? Theme.colors.textTertiary : button.inked ? Theme.colors.onInk
                                                                            : Theme.colors.textPrimary
        }
    }
}
