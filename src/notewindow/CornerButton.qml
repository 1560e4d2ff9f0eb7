import QtQuick
import QtQuick.Controls
import Vellumix.NoteWindow

// A title-bar corner button that shows or hides one of the page's side panes;
// lit while the page reports that pane open.
Item {
    id: button

    property string symbol: ""
    property color ink: "black"
    property bool lit: false
    property string label: ""
    signal clicked()

    readonly property bool hovering: area.containsMouse

    width: 24
    height: 24
    scale: area.pressed ? 0.94 : 1
    Behavior on scale { NumberAnimation { duration: 100; easing.type: Easing.OutCubic } }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: lit

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: button.ink
        opacity: button.lit ? 0.12 : button.hovering ? 0.08 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    SymbolIcon {
        anchors.centerIn: parent
        symbol: button.symbol
        ink: button.ink
        size: 14
        opacity: button.hovering || button.lit ? 1 : 0.75
    }

    ToolTip.visible: button.hovering && label.length > 0
    ToolTip.delay: 600
    ToolTip.text: label

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
