pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.NoteWindow
import Vellumix.Style

// A click-through layer over one screen holding the alignment guides of a
// snapping sticky. Lines come from C++ in this window's own coordinates; a
// line that stays keeps its row, so a steady guide does not flicker.
Window {
    id: root

    required property GuideLineModel lines

    color: "transparent"

    SystemPalette { id: system }

    Repeater {
        model: root.lines

        Rectangle {
            id: line
            required property bool vertical
            required property real at
            required property bool leaving

            objectName: "guide"
            x: vertical ? at - 0.5 : 0
            y: vertical ? 0 : at - 0.5
            width: vertical ? 1 : root.width
            height: vertical ? root.height : 1
            color: system.highlight
            opacity: 0

            states: State {
                name: "shown"
                when: !line.leaving
                PropertyChanges { target: line; opacity: 0.7 }
            }
            transitions: Transition {
                enabled: root.lines.animated
                NumberAnimation {
                    property: "opacity"
                    duration: line.leaving ? Motion.guideOutMs : Motion.guideInMs
                    easing: Motion.softLanding
                }
            }
        }
    }
}
