import QtQuick
import Vellumix.Style
import Vellumix.Ui

// One cell of the formatting pill: its glyph, a capsule plate while active
// or hovered, a slight shrink while pressed and its label as a tip after a
// short hover. It never takes the keyboard from the page.
Pressable {
    id: control

    // The cell as the pill's model describes it.
    required property var cell
    required property real cellWidth
    required property real cellHeight
    required property color ink
    required property color surface
    required property bool glass
    required property bool reduceMotion

    readonly property bool tipShown: tipTimer.shown
    // A divider takes no width: its line stands over the joint of its neighbours.
    readonly property bool isDivider: control.cell.glyph === "divider"

    width: control.isDivider ? 0 : control.cell.fixedWidth > 0 ? control.cell.fixedWidth : control.cellWidth
    height: control.cellHeight
    hoverEnabled: !control.isDivider
    // The glyph shrinks, not the cell.
    pressScale: 1
    pressOpacity: 1
    fadeMs: 0
    enabled: !control.isDivider
    z: tipTimer.shown ? 1 : 0
    objectName: "pillCell-" + control.cell.index

    Accessible.ignored: control.isDivider
    Accessible.role: Accessible.Button
    Accessible.name: control.cell.label
    Accessible.description: control.cell.value
    Accessible.checkable: control.cell.active
    Accessible.checked: control.cell.active

    background: Rectangle {
        y: 1
        width: control.width
        height: control.height - 2
        radius: height / 2
        visible: control.cell.plate && (control.cell.active || control.hovered)
        color: Qt.rgba(control.ink.r, control.ink.g, control.ink.b, control.cell.active ? 0.2 : 0.08)
        border.width: control.cell.active && control.glass ? 0.5 : 0
        border.color: Qt.rgba(control.ink.r, control.ink.g, control.ink.b, 0.22)
        Behavior on color {
            enabled: !control.reduceMotion
            ColorAnimation { duration: 80; easing.type: Easing.OutQuad }
        }
    }

    contentItem: PillGlyph {
        cell: control.cell
        ink: control.ink
        surface: control.surface
        scale: control.pressed && !control.reduceMotion ? 0.97 : 1
        Behavior on scale { NumberAnimation { duration: Motion.pressMs; easing: Motion.easeOut } }
    }

    onHoveredChanged: {
        tipTimer.shown = false
        if (control.hovered)
            tipTimer.restart()
        else
            tipTimer.stop()
    }
    onPressedChanged: {
        if (control.pressed) {
            tipTimer.stop()
            tipTimer.shown = false
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: control.cellHeight * 0.66
        visible: control.isDivider
        color: Qt.rgba(control.ink.r, control.ink.g, control.ink.b, 0.1)
    }

    // The tip shows after the pointer rests on the cell for half a second.
    SequentialAnimation {
        id: tipTimer
        property bool shown: false
        PauseAnimation { duration: 500 }
        PropertyAction { target: tipTimer; property: "shown"; value: true }
    }

    Rectangle {
        id: tipBubble
        objectName: "pillTip"
        anchors.horizontalCenter: parent.horizontalCenter
        y: -control.cellHeight - 10
        width: tipText.implicitWidth + 14
        height: tipText.implicitHeight + 6
        radius: height / 2
        color: Theme.colors.surfaceRaised
        border.width: 0.5
        border.color: Qt.rgba(control.ink.r, control.ink.g, control.ink.b, 0.15)
        opacity: tipTimer.shown ? 1 : 0
        visible: opacity > 0
        Accessible.ignored: true
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Text {
            id: tipText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: control.cell.label
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.colors.textPrimary
        }
    }
}
