pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Onboarding

// The third tour card's scene: a blue sticky whose tags fold into dots and
// open again, beside a small bar chart.
Item {
    id: scene

    width: 400
    height: 230

    BeatLoop {
        id: loop
        scene: BeatLoop.Tags
        reduceMotion: Motion.reduceMotion
    }

    // Beats: expanded, collapsed.
    readonly property bool folded: loop.beat === 1

    function inkAt(alpha) {
        return Qt.rgba(0x1D / 255, 0x1D / 255, 0x1F / 255, alpha);
    }

    Item {
        id: card
        width: 230
        height: 186
        anchors.centerIn: parent
        rotation: -1.5

        SoftShadow {
            blur: 12
            offsetY: 8
            shapeRadius: 10
            color: Qt.rgba(0, 0, 0, 0.12)
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: PaperColors.paper("blue")
        }

        Column {
            x: 16
            y: 16
            spacing: 10

            Rectangle { width: 90; height: 7; radius: 3.5; color: scene.inkAt(0.6) }
            Row {
                spacing: 6
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 64; height: 5; radius: 2.5; color: scene.inkAt(0.2) }
                Chip {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Em andamento"); fill: "#F5C451"; folded: scene.folded; loop: loop
                }
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 24; height: 5; radius: 2.5; color: scene.inkAt(0.2) }
            }
            Row {
                spacing: 6
                Chip {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("@Ana"); fill: "#D7C4FF"; folded: scene.folded; loop: loop
                }
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 90; height: 5; radius: 2.5; color: scene.inkAt(0.2) }
            }
            Row {
                spacing: 6
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 36; height: 5; radius: 2.5; color: scene.inkAt(0.2) }
                Chip {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Urgente"); fill: "#FF9C8F"; folded: scene.folded; loop: loop
                }
                Chip {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("↗ Plano"); fill: "#FFFFFF"; folded: scene.folded; loop: loop
                }
            }
            Item {
                width: 4 * 16 + 3 * 6
                height: 48 + 4
                Row {
                    anchors.bottom: parent.bottom
                    spacing: 6
                    Repeater {
                        model: [0.45, 0.8, 0.6, 1.0]
                        Rectangle {
                            id: bar
                            required property real modelData
                            objectName: "bar"
                            anchors.bottom: parent.bottom
                            width: 16
                            property real level: bar.modelData * (scene.folded ? 0.7 : 1)
                            Behavior on level { enabled: loop.animated; BeatStep { loop: loop } }
                            height: 48 * level
                            radius: 3
                            color: scene.inkAt(0.55)
                        }
                    }
                }
            }
        }
    }
}
