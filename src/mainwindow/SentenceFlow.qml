pragma ComponentBehavior: Bound
import QtQuick

// A sentence of plain and bold words that wraps like one text, at most two
// lines. Every word is plain text: nothing in a title is read as markup.
Item {
    id: sentence

    required property var pieces
    property real fontSize: 14
    property color ink: "black"

    readonly property real lineHeight: probe.height
    implicitHeight: Math.min(flow.implicitHeight, 2 * lineHeight)
    height: implicitHeight
    clip: true

    Text {
        id: probe
        visible: false
        text: "Ag"
        font.pixelSize: sentence.fontSize
    }

    Flow {
        id: flow
        width: sentence.width
        Repeater {
            model: sentence.pieces
            Text {
                required property var modelData
                width: Math.min(implicitWidth, sentence.width)
                text: modelData.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: sentence.fontSize
                font.weight: modelData.bold ? Font.DemiBold : Font.Normal
                color: sentence.ink
            }
        }
    }
}
