import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// A button whose label draws itself: while held down it shrinks to 96 % and
// fades to 80 %, with a short ease-out. No background, padding or font.
T.AbstractButton {
    id: control

    property string tip: ""

    implicitWidth: contentItem ? contentItem.implicitWidth : 0
    implicitHeight: contentItem ? contentItem.implicitHeight : 0
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

    scale: down ? 0.96 : 1
    opacity: down ? 0.8 : 1
    Behavior on scale { NumberAnimation { duration: 120; easing: Motion.easeOut } }
    Behavior on opacity { NumberAnimation { duration: 120; easing: Motion.easeOut } }

    T.ToolTip.visible: tip.length > 0 && hovered
    T.ToolTip.text: tip
    T.ToolTip.delay: 600
}
