pragma ComponentBehavior: Bound
import QtQuick

// A sentence of plain and bold words that wraps like one text, at most two
// lines, ending in an ellipsis when it is longer. Every word is plain text:
// nothing in a title is read as markup.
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
        textFormat: Text.PlainText
        visible: false
        text: "Ag"
        font.pixelSize: sentence.fontSize
    }

    // Puts the ellipsis after the last word that fits on the second line,
    // hiding that word when the ellipsis would not fit beside it.
    function placeMore() {
        const limit = 2 * lineHeight + 0.5
        let last = null
        for (let i = 0; i < words.count; ++i) {
            const word = words.itemAt(i)
            if (!word)
                continue
            word.opacity = 1
            if (word.y + word.height <= limit)
                last = word
        }
        more.visible = flow.implicitHeight > limit && last !== null
        if (!more.visible)
            return
        const trimmed = last.text.replace(/\s+$/, "")
        const end = last.x + Math.min(last.implicitWidth - (last.text.length - trimmed.length) * spaceProbe.advanceWidth, last.width)
        if (end + more.implicitWidth <= sentence.width) {
            more.x = end
        } else {
            last.opacity = 0
            more.x = last.x
        }
        more.y = last.y
    }

    TextMetrics {
        id: spaceProbe
        text: " "
        font.pixelSize: sentence.fontSize
    }

    Flow {
        id: flow
        width: sentence.width
        onImplicitHeightChanged: Qt.callLater(sentence.placeMore)
        onWidthChanged: Qt.callLater(sentence.placeMore)
        Repeater {
            id: words
            model: sentence.pieces
            onItemAdded: Qt.callLater(sentence.placeMore)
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

    Text {
        id: more
        textFormat: Text.PlainText
        visible: false
        text: "\u2026"
        font.pixelSize: sentence.fontSize
        color: sentence.ink
    }
}
