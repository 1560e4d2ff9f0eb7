pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style

// A hit's snippet: plain text, its matches in semibold and the primary ink,
// word by word so that it wraps, cut after two lines.
Item {
    id: snippet

    // [{text, bold}]
    required property var words
    property int size: 13

    implicitHeight: Math.min(flow.implicitHeight, 2 * metrics.height)
    clip: true

    FontMetrics {
        id: metrics
        font.pixelSize: snippet.size
    }
    Flow {
        id: flow
        width: snippet.width
        Repeater {
            model: snippet.words
            delegate: Text {
                required property var modelData
                text: modelData.text
                textFormat: Text.PlainText
                font.pixelSize: snippet.size
                font.weight: modelData.bold ? Font.DemiBold : Font.Normal
                color: modelData.bold ? Theme.colors.textPrimary : Theme.colors.textSecondary
            }
        }
    }
}
