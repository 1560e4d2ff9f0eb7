import QtQuick
import QtQuick.Controls
import Vellumix.Style

// The toast a deleted sticky shrinks into: what happened and a way back.
Item {
    id: pill

    property string message: ""
    property color ink: "black"
    signal undo()

    implicitHeight: 40
    Accessible.role: Accessible.Grouping
    Accessible.name: message

    Text {
        id: text
        objectName: "undoMessage"
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: button.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: pill.message
        color: pill.ink
        font.pixelSize: Theme.sizes.bodyText
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Item {
        id: button
        objectName: "undoButton"
        anchors.right: parent.right
        anchors.rightMargin: 7
        anchors.verticalCenter: parent.verticalCenter
        width: label.implicitWidth + 20
        height: 26
        scale: area.pressed ? 0.94 : 1
        Behavior on scale { NumberAnimation { duration: Motion.controlMs } }
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Desfazer")
        Accessible.description: qsTr("Traz a nota de volta")
        ToolTip.visible: area.containsMouse
        ToolTip.delay: 600
        ToolTip.text: qsTr("Desfazer (Ctrl+Z)")

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: pill.ink
            opacity: 0.1
        }
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: qsTr("Desfazer")
            color: pill.ink
            font.pixelSize: Theme.sizes.bodyText
            font.weight: Font.DemiBold
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: pill.undo()
        }
    }
}
