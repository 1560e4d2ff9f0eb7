import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Ui

// A pill button in the primary or the secondary style, with an optional
// symbol after its text; the height is given by each use.
T.Button {
    id: control

    property bool primary: true
    property string symbol: ""
    property string tip: ""
    readonly property var pill: primary ? Theme.primaryPill : Theme.secondaryPill

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 26
    leftPadding: pill.horizontalPadding
    rightPadding: pill.horizontalPadding
    opacity: enabled ? 1 : 0.45
    Accessible.name: text
    Accessible.description: tip

    scale: down ? pill.pressedScale : 1
    Behavior on scale { NumberAnimation { duration: control.pill.pressAnimationMs; easing: Motion.easeOut } }

    T.ToolTip.visible: tip.length > 0 && hovered
    T.ToolTip.text: tip
    T.ToolTip.delay: 600

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 6
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                color: control.pill.label
                font.pixelSize: control.pill.font.pixelSize
                font.weight: control.pill.font.weight
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.symbol.length > 0
                symbol: control.symbol
                ink: control.pill.label
                size: 13
            }
        }
    }
    background: Rectangle {
        radius: height / 2
        color: control.down ? control.pill.pressedFill : control.pill.fill
    }
}
