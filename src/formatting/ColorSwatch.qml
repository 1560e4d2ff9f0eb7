import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// A round colour button: a disc with a fine outline; when selected the disc
// shrinks inside a ring. It shrinks a little while pressed.
T.AbstractButton {
    id: control

    required property color fill
    property real diameter: 32
    property color outline: Theme.colors.textPrimary
    property real outlineOpacity: 0.1
    property real outlineWidth: 1
    property bool selected: false
    property real selectedInset: 4
    property color ring: control.fill
    property real ringWidth: 2
    property string tip: ""

    implicitWidth: diameter
    implicitHeight: diameter
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

    scale: down ? Motion.pressScale : 1
    Behavior on scale { NumberAnimation { duration: Motion.pressMs; easing: Motion.easeOut } }

    Accessible.role: Accessible.Button
    Accessible.name: control.tip
    Accessible.selectable: true
    Accessible.selected: control.selected

    T.ToolTip.visible: control.tip.length > 0 && control.hovered
    T.ToolTip.text: control.tip
    T.ToolTip.delay: 600

    Rectangle {
        objectName: "disc"
        anchors.fill: parent
        anchors.margins: control.selected ? control.selectedInset : 0
        radius: width / 2
        color: control.fill
        border.width: control.outlineWidth
        border.color: Qt.rgba(control.outline.r, control.outline.g, control.outline.b, control.outlineOpacity)
    }
    Rectangle {
        anchors.fill: parent
        visible: control.selected
        radius: width / 2
        color: "transparent"
        border.width: control.ringWidth
        border.color: control.ring
    }
}
