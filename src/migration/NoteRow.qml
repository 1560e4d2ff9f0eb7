import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellumix.Style

// One proposed sticky: its colour, title, the assistant's reason (whole in
// the tooltip), "confira" when the placement is uncertain, and "Mover…",
// shown while the pointer is over the row or the row needs a check.
Item {
    id: root

    // noteId, title, color, reason, needsCheck and targets (name, kind, value).
    required property var row

    signal moveTo(int kind, string value)

    implicitHeight: 40
    objectName: "noteRow:" + row.title

    HoverHandler {
        id: hover
    }

    RowLayout {
        anchors.fill: parent
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            radius: 4
            color: root.row.color
            border.color: Theme.colors.paperEdge
            border.width: 1
        }
        Text {
            textFormat: Text.PlainText
            Layout.maximumWidth: 220
            text: root.row.title
            elide: Text.ElideRight
            color: Theme.colors.textPrimary
            font.pixelSize: 14
            font.weight: Font.Bold
        }
        Text {
            id: reason
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: root.row.reason
            elide: Text.ElideRight
            color: Theme.colors.textSecondary
            font.pixelSize: 14

            HoverHandler {
                id: reasonHover
            }
            ToolTip.visible: reasonHover.hovered && reason.text.length > 0
            ToolTip.text: reason.text
            ToolTip.delay: 600
        }
        Tag {
            visible: root.row.needsCheck
            text: qsTr("confira")
            tint: Tag.Tint.Check
        }
        MenuButton {
            objectName: "moveButton"
            text: qsTr("Mover…")
            opacity: root.row.needsCheck || hover.hovered ? 1 : 0
            menu: moveMenu
        }
    }
    ChoiceMenu {
        id: moveMenu
        choices: root.row.targets
        onChosen: index => root.moveTo(root.row.targets[index].kind, root.row.targets[index].value)
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.colors.border
        opacity: 0.6
    }
}
