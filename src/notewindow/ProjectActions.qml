import QtQuick
import QtQuick.Controls
import Vellumix.Style

// A project sticky's "Atualizar agora" in the sticky's glass capsule.
GlassCapsule {
    id: actions

    property color ink: "black"
    signal refresh()

    Item {
        id: pill
        objectName: "refreshProject"
        width: label.implicitWidth + 20
        height: 22
        Accessible.role: Accessible.Button
        Accessible.name: label.text
        ToolTip.visible: area.containsMouse
        ToolTip.delay: 600
        ToolTip.text: qsTr("O Claude atualiza o sticky do projeto agora")

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: actions.ink
            opacity: area.containsMouse ? 0.1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.controlMs } }
        }
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: qsTr("Atualizar agora")
            color: actions.ink
            font.pixelSize: Theme.sizes.smallText
            font.weight: Font.DemiBold
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: actions.refresh()
        }
    }
}
