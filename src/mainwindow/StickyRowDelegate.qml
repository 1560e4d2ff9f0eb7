pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.MainWindow

// One sticky of the project: its colour, its title and the line after it;
// the sticky the active tab shows is marked.
Rectangle {
    id: row

    required property ActivityPanelModel panel
    required property string key
    required property string title
    required property string detail
    required property color paper
    required property bool current

    objectName: "stickyRow-" + key
    implicitHeight: lines.implicitHeight + 14
    radius: 10
    color: current ? Theme.colors.selection : (hover.hovered ? Theme.colors.hover : "transparent")
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selected: current

    HoverHandler { id: hover }
    TapHandler {
        onTapped: (point) => row.panel.openSticky(row.key, point.modifiers)
    }

    Rectangle {
        x: 8
        y: 7 + titleText.baselineOffset - height + 1
        width: 10
        height: 10
        radius: 5
        color: row.paper
        border.width: 1
        border.color: Theme.colors.border
    }
    Column {
        id: lines
        x: 28
        y: 7
        width: row.width - x - 8
        spacing: 2
        Text {
            id: titleText
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.colors.textPrimary
        }
        Text {
            width: parent.width
            visible: row.detail.length > 0
            text: row.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: Theme.colors.textSecondary
        }
    }
}
