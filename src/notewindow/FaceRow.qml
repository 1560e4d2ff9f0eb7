pragma ComponentBehavior: Bound
import QtQuick

// A row of people's badges, overlapping, with the "+N" of those left out:
// the presence in the title bar, the members in the footer and on the
// capsule's share button.
Row {
    id: row

    // [{initials, colorHex, inkHex}], as the view model lists them.
    required property var faces
    required property string more
    required property real badgeSize
    required property color ink
    // The colour behind the badges, ringing each so that they stay apart.
    required property color ring
    // The "+N" text's size, and its distance from the last badge.
    property int moreSize: 9
    property real morePadding: 7

    Repeater {
        model: row.faces
        Badge {
            required property var modelData
            size: row.badgeSize
            initials: modelData.initials
            fill: modelData.colorHex
            ink: modelData.inkHex
            ring: row.ring
        }
    }
    Text {
        textFormat: Text.PlainText
        visible: text.length > 0
        leftPadding: row.morePadding
        anchors.verticalCenter: parent.verticalCenter
        text: row.more
        color: row.ink
        font.pixelSize: row.moreSize
        font.weight: Font.DemiBold
    }
}
