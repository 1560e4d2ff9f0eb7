pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Ui
import Vellumix.Onboarding

// A miniature main window: title bar, a sidebar of projects and a list of
// four stickies, the second of which can be marked.
Item {
    id: root

    property bool highlight: false
    readonly property color ink: "#1D1D1F"

    function inkAt(alpha) {
        return Qt.rgba(0x1D / 255, 0x1D / 255, 0x1F / 255, alpha);
    }

    width: 210
    height: 158

    SoftShadow {
        blur: 10
        offsetY: 6
        shapeRadius: 10
        color: Qt.rgba(0, 0, 0, 0.12)
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "white"
        clip: true

        Row {
            x: 8
            height: 20
            spacing: 4
            Repeater {
                model: ["#FF5F57", "#FEBC2E", "#28C840"]
                Rectangle {
                    required property string modelData
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: modelData
                }
            }
        }

        // Sidebar of projects.
        Rectangle {
            y: 20
            width: 64
            height: parent.height - 20
            color: root.inkAt(0.05)
            Column {
                x: 9
                y: 10
                spacing: 8
                Repeater {
                    model: 3
                    Row {
                        id: entry
                        required property int index
                        readonly property bool strong: index === 0
                        spacing: 4
                        // A folder: a tab and its body.
                        Item {
                            width: 9
                            height: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Rectangle {
                                width: 4
                                height: 3
                                radius: 1
                                color: root.inkAt(entry.strong ? 0.7 : 0.35)
                            }
                            Rectangle {
                                y: 1.5
                                width: 9
                                height: 6.5
                                radius: 1.5
                                color: root.inkAt(entry.strong ? 0.7 : 0.35)
                            }
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 30
                            height: 4
                            radius: 2
                            color: root.inkAt(entry.strong ? 0.45 : 0.2)
                        }
                    }
                }
            }
        }

        // The list of stickies.
        Column {
            x: 64 + 6
            y: 20 + 6
            width: parent.width - 64 - 12
            spacing: 4
            Repeater {
                model: [["yellow", 70], ["pink", 64], ["blue", 82], ["green", 54]]
                Rectangle {
                    id: row
                    required property int index
                    required property var modelData
                    width: parent.width
                    height: 20
                    radius: 5
                    color: root.highlight && index === 1 ? root.inkAt(0.10) : "transparent"
                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 7
                            height: 7
                            radius: 3.5
                            color: PaperColors.paper(row.modelData[0])
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: row.modelData[1]
                            height: 4
                            radius: 2
                            color: root.inkAt(0.32)
                        }
                    }
                }
            }
        }
    }
}
