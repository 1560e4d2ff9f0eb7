import QtQuick
import Vellumix.Onboarding

// One inline tag of a sticky: its text on a capsule of its colour, or folded
// into a 10-point dot of that colour.
Item {
    id: root

    required property string text
    required property color fill
    required property bool folded
    required property BeatLoop loop

    implicitWidth: folded ? 10 : label.implicitWidth + 16
    implicitHeight: folded ? 10 : 20
    width: implicitWidth
    height: implicitHeight
    Behavior on width { enabled: root.loop.animated; BeatStep { loop: root.loop } }
    Behavior on height { enabled: root.loop.animated; BeatStep { loop: root.loop } }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.fill
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.10)
        clip: true

        Text {
            id: label
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.text
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: "#1D1D1F"
            wrapMode: Text.NoWrap
            // The label has its own timing: it goes quickly as the chip folds,
            // and comes back a little after the chip has begun to open.
            property real shown: root.folded ? 0 : 1
            scale: 0.6 + 0.4 * shown
            opacity: shown
            Behavior on shown {
                enabled: root.loop.animated
                SequentialAnimation {
                    PauseAnimation { duration: root.folded ? 1300 : 1420 }
                    NumberAnimation { duration: root.folded ? 100 : 250; easing.type: Easing.OutCubic }
                }
            }
        }
    }
}
