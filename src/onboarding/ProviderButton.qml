import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A sign-in provider's button: icon and title on a 280 × 44 capsule.
LabelButton {
    id: control

    required fill
    required property color textColor
    property bool stroke: false
    // The icon, drawn in a 15 × 15 square.
    property Component mark

    implicitWidth: 280
    implicitHeight: 44
    inset: 0
    pressScale: 0.97
    pressMs: 100
    pressOpacity: 1
    fadeMs: 0

    borderWidth: stroke ? 1 : 0
    borderColor: Theme.colors.borderStrong
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 8
            Loader {
                width: 15
                height: 15
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: control.mark
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: control.textColor
            }
        }
    }
}
