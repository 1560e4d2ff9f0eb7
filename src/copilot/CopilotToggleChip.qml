import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A toggle of the ask area: icon and title on a capsule, stronger when on;
// outlined and tertiary when it cannot be switched.
Pressable {
    id: chip

    required property string title
    required property string symbol
    property bool on: false
    property bool strongOutline: false

    readonly property color ink: !enabled ? Theme.colors.textTertiary
        : on ? Theme.colors.textPrimary : Theme.colors.textSecondary

    leftPadding: 10
    rightPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 26
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checked: on

    background: Rectangle {
        radius: height / 2
        antialiasing: true
        color: !chip.enabled ? "transparent"
            : Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b,
                      chip.on ? 0.14 : 0.05)
        border.width: chip.enabled ? 0 : 0.5
        border.color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b,
                              chip.strongOutline ? 0.3 : 0.14)
    }
    contentItem: Row {
        spacing: 5
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: chip.symbol
            size: 12
            ink: chip.ink
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: chip.title
            color: chip.ink
            font.pixelSize: 12
            font.weight: chip.on ? Font.DemiBold : Font.Normal
        }
    }
}
