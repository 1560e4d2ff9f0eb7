import QtQuick
import Qt5Compat.GraphicalEffects
import Vellumix.NoteWindow

// One sticky on the desktop: the paper inside the window's transparent
// margins, its shadow, the editor page and the outlines, all under the
// stage's scale, rotation and fade. The controller decides; this only lays out.
Window {
    id: root

    property NoteWindowController controller: null
    property bool darkAppearance: false

    readonly property real marginLeft: 16
    readonly property real marginTop: 10
    readonly property real marginBottom: 24
    readonly property real barHeight: 32
    readonly property real corner: 10

    color: "transparent"
    title: qsTr("Nota")

    Item {
        id: stage
        objectName: "stage"
        anchors.fill: parent
        visible: root.controller !== null
        opacity: root.controller ? root.controller.stage.opacity : 1

        readonly property real pivotX: root.marginLeft + paper.width / 2
        readonly property real pivotY: root.marginTop + paper.height / 2

        transform: [
            Scale {
                origin.x: stage.pivotX
                origin.y: stage.pivotY
                xScale: root.controller ? root.controller.stage.scale : 1
                yScale: xScale
            },
            Rotation {
                origin.x: stage.pivotX
                origin.y: stage.pivotY
                angle: root.controller ? root.controller.stage.rotation : 0
            }
        ]

        RectangularGlow {
            anchors.fill: paper
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            glowRadius: 6
            spread: 0.1
            cornerRadius: root.corner + glowRadius
            color: "black"
            opacity: root.controller && root.controller.state.deleted ? 0 : 0.17
        }

        Rectangle {
            id: paper
            objectName: "paper"
            x: root.marginLeft
            y: root.marginTop
            width: root.width - root.marginLeft * 2
            height: root.height - root.marginTop - root.marginBottom
            radius: root.corner
            color: root.controller ? root.controller.paperHex : "#FFE680"
            clip: true

            Item {
                id: pageSlot
                objectName: "pageSlot"
                y: root.barHeight
                width: parent.width
                height: root.controller ? Math.max(0, root.controller.state.expandedPaperHeight - root.barHeight) : 0
                opacity: root.controller && root.controller.state.editorVisible ? 1 : 0
            }

            Rectangle {
                id: titleBar
                objectName: "titleBar"
                width: parent.width
                height: root.barHeight
                color: "transparent"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: root.controller ? root.controller.inkHex : "black"
                    opacity: root.controller && !root.controller.state.collapsed ? 0.08 : 0
                }
            }
        }

        Rectangle {
            objectName: "highlightOutline"
            anchors.fill: paper
            radius: root.corner
            color: "transparent"
            border.width: 2.5
            border.color: root.controller ? root.controller.accentHex : "transparent"
            opacity: root.controller && (root.controller.state.highlighted || root.controller.state.dropTargeted) ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }

        Rectangle {
            objectName: "selectionOutline"
            anchors.fill: paper
            radius: root.corner
            color: "transparent"
            border.width: 2
            border.color: root.controller ? root.controller.inkHex : "transparent"
            opacity: root.controller && root.controller.state.selected && !root.controller.state.deleted ? 0.5 : 0
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }
}
