pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vellumix.Copilot
import Vellumix.Style

// The streamed answer: paragraphs and items with their markers, selectable;
// a link shows its address under the pointer and opens only when it is
// http or https.
Column {
    id: root

    required property CopilotViewModel view

    spacing: 6

    Repeater {
        model: root.view.answerRows

        Row {
            id: answerRow
            required property string marker
            required property string html
            required property int level
            x: level * 20 + 2
            width: root.width - x
            spacing: marker.length > 0 ? 8 : 0

            Text {
                visible: answerRow.marker.length > 0
                width: visible ? Math.max(12, implicitWidth) : 0
                horizontalAlignment: Text.AlignRight
                text: answerRow.marker
                textFormat: Text.PlainText
                color: Theme.colors.textSecondary
                font.pixelSize: 15
            }
            TextEdit {
                objectName: "copilotAnswerText"
                width: answerRow.width - x
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                textFormat: TextEdit.RichText
                wrapMode: TextEdit.Wrap
                text: answerRow.html
                color: Theme.colors.textPrimary
                selectionColor: Theme.colors.selection
                font.pixelSize: 15
                onLinkActivated: link => root.view.openLink(link)
                onLinkHovered: link => root.view.hoverLink(link)
                T.ToolTip.visible: hoveredLink.length > 0 && root.view.hoveredLink === hoveredLink
                T.ToolTip.text: root.view.hoveredLink
                T.ToolTip.delay: 300
            }
        }
    }
}
