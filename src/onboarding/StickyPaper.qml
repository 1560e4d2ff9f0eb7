pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Onboarding

// A drawn miniature sticky: the paper, a header line and `lines` text lines
// in the ink that reads on it, a faint band along the top, a hairline edge and
// two soft shadows. It has no size of its own.
Item {
    id: root

    // A palette key or "#RRGGBB".
    required property string color
    property int lines: 2
    property real corner: 10
    // How long a change of colour takes to reach the paper (0: at once).
    property int recolorMs: 0

    readonly property color paper: PaperColors.paper(root.color)
    readonly property color ink: PaperColors.ink(root.color)

    Accessible.ignored: true

    SoftShadow {
        blur: 16
        offsetY: 12
        shapeRadius: root.corner
        color: Theme.colors.paperShadow
    }
    SoftShadow {
        blur: 3
        offsetY: 2
        shapeRadius: root.corner
        color: Qt.rgba(Theme.colors.paperShadow.r, Theme.colors.paperShadow.g, Theme.colors.paperShadow.b,
                       Theme.colors.paperShadow.a * 0.55)
    }

    Rectangle {
        id: sheet
        anchors.fill: parent
        radius: root.corner
        color: root.paper
        Behavior on color {
            enabled: root.recolorMs > 0
            ColorAnimation { duration: root.recolorMs; easing: Motion.easeOut }
        }

        // The band along the top edge, inside the rounded corners.
        Item {
            width: parent.width
            height: 16
            clip: true
            Rectangle {
                width: parent.width
                height: parent.height + root.corner
                radius: root.corner
                color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.05)
            }
        }

        Column {
            x: 14
            y: 26
            width: parent.width - 28
            spacing: 7
            Rectangle {
                width: 54
                height: 6
                radius: 3
                color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
            }
            Repeater {
                model: Math.max(0, root.lines)
                Rectangle {
                    required property int index
                    width: index === root.lines - 1 ? Math.min(46, parent.width) : parent.width
                    height: 5
                    radius: 2.5
                    color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.18)
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.corner
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.paperEdge
    }
}
