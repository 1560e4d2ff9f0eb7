pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Dictation

// The dictation pill's floating panel: a transparent area with the pill at
// its bottom centre. C++ places it, shapes it to the pill and hands it the
// model of the dictation's session.
Window {
    id: root

    property PillViewModel model: null

    width: 660
    height: 300
    color: "transparent"

    // One view per model; it goes with its model and never sees none.
    Repeater {
        model: root.model ? [root.model] : []

        PillView {
            required property PillViewModel modelData
            width: root.width
            height: root.height
            model: modelData
        }
    }
}
