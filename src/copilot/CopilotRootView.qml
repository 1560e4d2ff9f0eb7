import QtQuick
import Vellumix.Copilot
import Vellumix.Style

// The copilot's window content: the pill on top and, while expanded, the
// panel growing out of it. The morph is the shapes' geometry and opacity
// moving with one spring (a short fade with reduced motion).
Item {
    id: root

    required property CopilotViewModel view

    readonly property int morphMs: Motion.reduceMotion ? 150 : Motion.springMs(0.35, 0.85)

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        CopilotGlass {
            id: pillGlass
            objectName: "copilotPill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: pill.implicitWidth
            height: 48
            radius: height / 2
            Behavior on width {
                NumberAnimation {
                    duration: root.morphMs
                    easing: Motion.reduceMotion ? Motion.easeOut : Motion.spring(0.35, 0.85)
                }
            }

            CopilotPillView {
                id: pill
                anchors.centerIn: parent
                view: root.view
            }
        }

        CopilotGlass {
            id: panelGlass
            objectName: "copilotPanel"
            anchors.horizontalCenter: parent.horizontalCenter
            width: panel.width
            height: panel.implicitHeight
            radius: 24
            visible: opacity > 0
            opacity: root.view.showsPanel ? 1 : 0
            scale: root.view.showsPanel || Motion.reduceMotion ? 1 : 0.97
            transformOrigin: Item.Top
            Behavior on opacity { NumberAnimation { duration: root.morphMs; easing: Motion.easeOut } }
            Behavior on scale {
                NumberAnimation { duration: root.morphMs; easing: Motion.spring(0.35, 0.85) }
            }

            CopilotPanelView {
                id: panel
                view: root.view
                maxHeight: root.height - pillGlass.height - 16
            }
        }
    }
}
