pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Vellumix.Copilot
import Vellumix.Style
import Vellumix.Ui

// A scroll as tall as its content up to `maxHeight`, fading its content out
// over 28 px at an edge with more behind it. The rules are CopilotScrollFade's.
Item {
    id: root

    property real maxHeight: 220
    default property alias content: holder.data
    readonly property Item maskItem: mask

    implicitHeight: fade.height
    Behavior on implicitHeight {
        enabled: fade.animates
        Spring { response: 0.34; damping: 0.88 }
    }

    CopilotScrollFade {
        id: fade
        maxHeight: root.maxHeight
        contentHeight: holder.height
        offset: flick.contentY
        reduceMotion: Motion.reduceMotion
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: holder.height
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        layer.enabled: fade.fadesTop || fade.fadesBottom
        layer.effect: OpacityMask {
            maskSource: root.maskItem
        }

        Item {
            id: holder
            width: flick.width
            height: childrenRect.height
        }
    }

    // Opaque where the content shows, clear where it is hidden.
    Column {
        id: mask
        visible: false
        width: root.width
        height: root.height
        Rectangle {
            id: topFade
            width: parent.width
            height: fade.fadesTop ? 28 : 0
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "black" }
            }
        }
        Rectangle {
            width: parent.width
            height: Math.max(0, parent.height - topFade.height - bottomFade.height)
            color: "black"
        }
        Rectangle {
            id: bottomFade
            width: parent.width
            height: fade.fadesBottom ? 28 : 0
            gradient: Gradient {
                GradientStop { position: 0; color: "black" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
}
