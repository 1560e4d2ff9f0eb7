import QtQuick
import Vellumix.Style

// How many invitations wait: the count on an ink capsule, read out as
// "<n> convites".
Rectangle {
    id: badge

    property int count: 0

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: Theme.colors.ink
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("%n convites", "VoiceOver: pending invites count", badge.count)

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: String(badge.count)
        font.pixelSize: Theme.sizes.captionText
        font.weight: Font.DemiBold
        color: Theme.colors.onInk
    }
}
