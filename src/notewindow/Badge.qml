import QtQuick

// A round badge with a person's initials, ringed in the paper's colour so
// that overlapping badges stay apart.
Item {
    id: badge

    required property real size
    required property string initials
    required property color fill
    required property color ink
    property color ring: "transparent"

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: badge.fill
        border.width: 1.5
        border.color: badge.ring
    }
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: badge.initials
        color: badge.ink
        font.pixelSize: badge.size * 0.45
        font.weight: Font.DemiBold
    }
}
