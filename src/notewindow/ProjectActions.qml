import QtQuick
import QtQuick.Controls
import Vellumix.Style
import Vellumix.Ui

// A project sticky's "Atualizar agora" in the sticky's glass capsule; on a
// narrow bar its icon alone, the tooltip naming it.
GlassCapsule {
    id: actions

    property color ink: "black"
    property bool compact: false
    // The capsule's width with the label, compact or not.
    readonly property real fullWidth: label.implicitWidth + 20 + 4
    readonly property string tip: qsTr("O Claude atualiza o sticky do projeto agora")
    signal refresh()

    Item {
        id: pill
        objectName: "refreshProject"
        width: actions.compact ? height : label.implicitWidth + 20
        height: 22
        Accessible.role: Accessible.Button
        Accessible.name: label.text
        Accessible.description: actions.tip
        ToolTip.visible: area.containsMouse
        ToolTip.delay: 600
        ToolTip.text: actions.compact ? label.text + "\n" + actions.tip : actions.tip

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
            visible: !actions.compact
            text: qsTr("Atualizar agora")
            color: actions.ink
            font.pixelSize: Theme.sizes.smallText
            font.weight: Font.DemiBold
        }
        SymbolIcon {
            objectName: "refreshProjectIcon"
            anchors.centerIn: parent
            visible: actions.compact
            symbol: "arrow.clockwise"
            ink: actions.ink
            size: 12
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: actions.refresh()
        }
    }
}
