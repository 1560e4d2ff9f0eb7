import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A text button on a capsule: filled when enabled, outlined and tertiary
// when not (stronger outline with increased contrast). Without a fill it is
// bare text.
Pressable {
    id: button

    required property string title
    property real fillOpacity: 0.08
    property bool bare: false
    property bool strongOutline: false
    property real inset: 10
    property int pixelSize: 12
    property int weight: Font.DemiBold
    property color ink: Theme.colors.textPrimary

    leftPadding: inset
    rightPadding: inset
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 26
    Accessible.role: Accessible.Button
    Accessible.name: title

    background: Rectangle {
        radius: height / 2
        antialiasing: true
        color: button.bare || !button.enabled ? "transparent"
            : Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b,
                      button.fillOpacity)
        border.width: button.bare || button.enabled ? 0 : 0.5
        border.color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b,
                              button.strongOutline ? 0.3 : 0.14)
    }
    contentItem: Text {
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: button.title
        color: button.enabled ? button.ink : Theme.colors.textTertiary
        font.pixelSize: button.pixelSize
        font.weight: button.weight
    }
}
