pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vellumix.Style
import Vellumix.Ui
import Vellumix.NoteWindow

// The people with the sticky open, in its title bar: overlapping avatars
// ringed in the paper's colour, the "+N" of the others, every name in the
// tooltip. An avatar comes and goes with a fade and a scale from half its
// size, and the row makes room on a spring; with reduced motion everything
// fades.
Item {
    id: row

    required property NoteViewModel view
    required property color ink
    required property color ring

    readonly property real badgeSize: 18
    readonly property real overlap: 5

    implicitWidth: list.width + (more.opacity > 0 ? more.width : 0)
    implicitHeight: badgeSize
    width: implicitWidth
    height: implicitHeight

    Accessible.role: Accessible.Graphic
    Accessible.name: row.view.avatarsLabel
    ToolTip.visible: hover.hovered && row.view.avatarsTooltip.length > 0
    ToolTip.text: row.view.avatarsTooltip
    HoverHandler { id: hover }

    ListView {
        id: list
        objectName: "presenceList"
        orientation: ListView.Horizontal
        interactive: false
        spacing: -row.overlap
        width: count > 0 ? count * row.badgeSize - (count - 1) * row.overlap : 0
        height: row.badgeSize
        model: row.view.presence
        // Badge's own required `initials` takes the row's role of that name.
        delegate: Badge {
            required property string colorHex
            required property string inkHex
            objectName: "avatar:" + initials
            size: row.badgeSize
            fill: colorHex
            ink: inkHex
            ring: row.ring
            // The first avatar is drawn on top of the others.
            z: -index
            required property int index
        }
        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.fadeMs; easing: Motion.easeOut }
            NumberAnimation { property: "scale"; from: Motion.reduceMotion ? 1 : 0.5; to: 1; duration: Motion.fadeMs; easing: Motion.easeOut }
        }
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: Motion.fadeMs; easing: Motion.easeOut }
            NumberAnimation { property: "scale"; to: Motion.reduceMotion ? 1 : 0.5; duration: Motion.fadeMs; easing: Motion.easeOut }
        }
        displaced: Motion.reduceMotion ? fadeMove : springMove
        Transition {
            id: springMove
            Spring { property: "x"; response: 0.36; damping: 0.68 }
        }
        Transition {
            id: fadeMove
            NumberAnimation { property: "x"; duration: Motion.fadeMs; easing: Motion.easeOut }
        }
        Behavior on width {
            enabled: !Motion.reduceMotion
            Spring { response: 0.36; damping: 0.68 }
        }
    }
    Text {
        id: more
        textFormat: Text.PlainText
        objectName: "presenceMore"
        x: list.width + 7
        anchors.verticalCenter: parent.verticalCenter
        text: row.view.avatarsMore
        opacity: text.length > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.fadeMs; easing: Motion.easeOut } }
        color: row.ink
        font.pixelSize: 9
        font.weight: Font.DemiBold
        width: implicitWidth + 7
    }
}
