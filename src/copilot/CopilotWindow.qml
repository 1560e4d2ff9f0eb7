pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Copilot

// The copilot's floating window: a transparent area high on the screen with
// the pill and, when expanded, the panel at its top centre. C++ places it,
// shapes it to what it draws and hands it the view model.
Window {
    id: root

    property CopilotViewModel view: null

    width: 860
    height: 760
    color: "transparent"
    title: qsTr("Copiloto")

    // One root view per model; it goes with its model and never sees none.
    Repeater {
        model: root.view ? [root.view] : []

        CopilotRootView {
            required property CopilotViewModel modelData
            width: root.width
            height: root.height
            view: modelData
        }
    }
}
