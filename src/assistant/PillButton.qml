import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A pill button in the primary or the secondary style, with an optional
// symbol after its text; the height is given by each use. It takes the
// keyboard.
LabelButton {
    id: control

    property bool primary: true
    property string symbol: ""
    readonly property var pill: primary ? Theme.primaryPill : Theme.secondaryPill

    implicitHeight: 26
    inset: pill.horizontalPadding
    focusPolicy: Qt.StrongFocus
    disabledOpacity: 0.45
    pressOpacity: 1
    fadeMs: 0
    pressScale: pill.pressedScale
    pressMs: pill.pressAnimationMs
    Accessible.description: tip

    fill: down ? pill.pressedFill : pill.fill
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
}
