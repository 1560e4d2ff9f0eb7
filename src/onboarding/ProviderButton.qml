import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// A sign-in provider's button: icon and title on a 280 × 44 capsule.
T.Button {
    id: control

    required property color fill
    required property color textColor
    property bool stroke: false
    // The icon, drawn in a 15 × 15 square.
    property Component mark

    implicitWidth: 280
    implicitHeight: 44
    focusPolicy: Qt.NoFocus
    Accessible.name: text

    scale: down ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: 100; easing: Motion.easeOut } }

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
    background: Rectangle {
        radius: height / 2
        color: control.fill
        border.width: control.stroke ? 1 : 0
        border.color: Theme.colors.borderStrong
    }
}
