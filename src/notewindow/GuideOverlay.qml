import QtQuick

// A click-through layer over one screen holding the alignment guides of a
// snapping sticky. Lines come from C++ in this window's own coordinates.
Window {
    id: root

    property bool animated: true
    property int fadeIn: 120
    property int fadeOut: 150

    color: "transparent"

    // Brings the lines in line with [{vertical, at, leaving}] without
    // touching those that stay, so a steady guide does not flicker.
    function sync(lines, animated) {
        root.animated = animated
        const key = line => (line.vertical ? "v" : "h") + line.at
        const wanted = {}
        for (const line of lines)
            wanted[key(line)] = line
        for (let i = shown.count - 1; i >= 0; --i) {
            const line = wanted[key(shown.get(i))]
            if (line === undefined)
                shown.remove(i)
            else {
                shown.setProperty(i, "leaving", line.leaving)
                delete wanted[key(line)]
            }
        }
        for (const k in wanted)
            shown.append(wanted[k])
    }

    SystemPalette { id: system }

    ListModel { id: shown }

    Repeater {
        model: shown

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
                enabled: root.animated
                NumberAnimation {
                    property: "opacity"
                    duration: line.leaving ? root.fadeOut : root.fadeIn
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1]
                }
            }
        }
    }
}
