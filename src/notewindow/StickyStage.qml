pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Vellumix.NoteWindow
import Vellumix.Formatting
import Vellumix.Style

// One sticky's scene, made with its controller and set into the sticky's
// window (StickyWindow.qml): the paper inside the window's transparent margins, its
// shadow, the editor page's slot, the bar, the foot and the outlines, all
// under the stage's scale, rotation and fade.
Item {
    id: stage

    required property NoteWindowController controller
    readonly property NoteViewModel view: controller.view
    readonly property NoteWindowState windowState: controller.state

    readonly property real pivotX: StickyMetrics.marginLeft + paper.width / 2
    readonly property real pivotY: StickyMetrics.marginTop + paper.height / 2

    objectName: "stage"
    anchors.fill: parent
    opacity: controller.stage.opacity

    transform: [
        Scale {
            origin.x: stage.pivotX
            origin.y: stage.pivotY
            xScale: stage.controller.stage.scale
            yScale: xScale
        },
        Rotation {
            origin.x: stage.pivotX
            origin.y: stage.pivotY
            angle: stage.controller.stage.rotation
        }
    ]

    RectangularGlow {
        anchors.fill: paper
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        glowRadius: 6
        spread: 0.1
        cornerRadius: stage.view.paperRadius + glowRadius
        color: "black"
        opacity: stage.windowState.deleted ? 0 : 0.17
    }

    Rectangle {
        id: paper
        objectName: "paper"
        x: StickyMetrics.marginLeft
        y: StickyMetrics.marginTop
        width: stage.width - StickyMetrics.marginLeft * 2
        height: stage.height - StickyMetrics.marginTop - StickyMetrics.marginBottom
        radius: stage.view.paperRadius
        color: stage.view.glass ? stage.view.paperFill : spreadMask.baseColor
        clip: true

        // A new paper colour spreads over the old one; glass paper has its own tint.
        ColorSpreadMask {
            id: spreadMask
            objectName: "spreadMask"
            anchors.fill: parent
            visible: !stage.view.glass
            colorHex: stage.controller.paperHex
            hasOrigin: stage.windowState.hasSpreadOrigin
            origin: stage.windowState.spreadOrigin
            fallbackOrigin: stage.windowState.colorButtonCenter
            reduceMotion: Motion.reduceMotion
            cornerRadius: paper.radius
        }

        // A glass paper's light hairline along its edge.
        Rectangle {
            objectName: "glassHairline"
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            visible: stage.view.glass
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, stage.view.glassHairline)
            z: 10
            Accessible.ignored: true
        }

        Item {
            objectName: "pageSlot"
            y: StickyMetrics.barHeight
            width: parent.width
            height: Math.max(0, stage.windowState.expandedPaperHeight - StickyMetrics.barHeight)
            opacity: stage.windowState.editorVisible ? 1 : 0
        }

        // The still picture of the page that blurs and fades while the
        // sticky shrinks into its undo pill.
        SnapshotImage {
            id: snapshotImage
            y: StickyMetrics.barHeight
            width: implicitWidth
            height: implicitHeight
            visible: false
            image: stage.windowState.snapshot
        }
        FastBlur {
            objectName: "snapshot"
            anchors.fill: snapshotImage
            source: snapshotImage
            visible: stage.windowState.hasSnapshot
            radius: stage.windowState.snapshotBlur
            opacity: stage.windowState.snapshotOpacity
            Behavior on radius {
                NumberAnimation { duration: stage.controller.pillMorphMs; easing: stage.controller.pillMorphEasing }
            }
            Behavior on opacity {
                NumberAnimation { duration: stage.controller.pillMorphMs; easing: stage.controller.pillMorphEasing }
            }
        }

        // The formatting pill beside the page's selection; clicks elsewhere
        // reach the page.
        SelectionPill {
            anchors.fill: parent
            controller: stage.controller.formatting
            onPointerOverPill: over => stage.controller.pointerOverPill(over)
        }

        TitleBar {
            width: parent.width
            height: StickyMetrics.barHeight
            controller: stage.controller
            paper: paper
        }

        StickyFooter {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 30
            controller: stage.controller
        }

        UndoPill {
            objectName: "undoPill"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 40
            visible: opacity > 0
            opacity: stage.windowState.deleted ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.chromeFadeMs } }
            message: stage.view.undoMessage
            ink: stage.controller.ink
            onUndo: stage.controller.undoDelete()
        }
    }

    HoverHandler {
        onHoveredChanged: stage.windowState.hovering = hovered
    }

    Rectangle {
        objectName: "highlightOutline"
        anchors.fill: paper
        radius: stage.view.paperRadius
        color: "transparent"
        border.width: 2.5
        border.color: stage.controller.accent
        opacity: stage.view.highlightOpacity
        Behavior on opacity { NumberAnimation { duration: Motion.outlineFadeMs; easing: Motion.cubicOut } }
    }

    Rectangle {
        objectName: "selectionOutline"
        anchors.fill: paper
        radius: stage.view.paperRadius
        color: "transparent"
        border.width: 2
        border.color: stage.controller.ink
        opacity: stage.view.selectionOpacity
        Behavior on opacity { NumberAnimation { duration: Motion.outlineFadeMs; easing: Motion.cubicOut } }
    }
}
