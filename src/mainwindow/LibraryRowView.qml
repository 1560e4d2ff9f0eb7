pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// One row of the library: the chevron of an outline, the title (or the
// field that renames it in place), the kind label. A click opens the item
// (an item row through its tear-off area, which also drags it out of the
// list); the right button opens the row's menu; a project row takes the
// stickies dropped onto it.
Item {
    id: row

    required property LibrarySidebarView sidebar
    required property LibraryRowsModel list
    required property int index
    required property string title
    required property string rowStyle
    required property string numeral
    required property string kindLabel
    required property bool expandable
    required property bool expanded
    required property string itemKey
    required property bool selected
    required property bool renaming
    required property string dropProject
    required property bool hasMenu
    required property int rowHeight
    required property real inset
    required property real clickInset
    required property bool last
    // Item rows carry the tear-off area; the pinned pane moves its rows instead.
    property bool tearOff: true
    // Clear space above and below the row, for whatever the list puts there.
    property real gapAbove: 0
    property real gapBelow: 0

    readonly property bool secondary: rowStyle !== "item" && rowStyle !== "aggregate"
    readonly property real titleWidth: width - inset - 8 - 16 - 4 - 6 - 4 - (badge.visible ? badge.width + 4 : 0)
    readonly property int textSize: rowStyle === "description" || rowStyle === "section" ? 12 : 14

    implicitHeight: rowHeight + gapAbove + gapBelow
    height: rowHeight + gapAbove + gapBelow
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: kindLabel

    Item {
        id: body
        y: row.gapAbove
        width: row.width
        height: row.rowHeight

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: row.selected || drop.targeted ? Theme.colors.selection
                 : hover.hovered ? Theme.colors.hover : "transparent"
        }
        HoverHandler {
            id: hover
        }
        NoteDropZone {
            id: drop
            anchors.fill: parent
            visible: row.dropProject.length > 0
            sidebar: row.sidebar
            project: row.dropProject
        }

        Row {
            id: content
            x: row.inset
            width: row.width - row.inset - 8
            height: row.rowHeight
            spacing: 4

            Item {
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                Pressable {
                    objectName: "chevron"
                    visible: row.expandable
                    anchors.fill: parent
                    tip: row.expanded ? qsTr("Recolher") : qsTr("Expandir")
                    Accessible.name: tip
                    onClicked: row.sidebar.toggle(row.list, row.index)
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            symbol: "chevron.right"
                            size: 10
                            ink: Theme.colors.textSecondary
                            rotation: row.expanded ? 90 : 0
                        }
                    }
                }
            }

            // The title, or the field that renames it while the rename is
            // open on this row.
            Text {
                visible: !row.renaming && row.rowStyle !== "section"
                width: row.titleWidth
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.textSize
                font.weight: row.rowStyle === "aggregate" ? Font.DemiBold : Font.Normal
                color: row.secondary ? Theme.colors.textSecondary : Theme.colors.textPrimary
            }
            Row {
                visible: !row.renaming && row.rowStyle === "section"
                width: row.titleWidth
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    width: Math.max(22, implicitWidth)
                    text: row.numeral + "."
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Theme.colors.textSecondary
                }
                Text {
                    width: row.titleWidth - 28
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    color: Theme.colors.textSecondary
                }
            }
            Repeater {
                model: row.renaming ? 1 : 0
                RenameField {
                    objectName: "rowRenameField"
                    // Placed through the row, not its parent: the Repeater
                    // takes the parent away as the field goes.
                    y: (row.rowHeight - height) / 2
                    width: row.titleWidth
                    initial: row.sidebar.renameInitial(row.list, row.index)
                    size: 14
                    weight: Font.Normal
                    onCommitted: (text) => row.sidebar.commitRename(row.list, row.index, text)
                    onCancelled: row.sidebar.cancelRename()
                }
            }

            Item {
                width: 6
                height: 1
            }

            Text {
                id: badge
                visible: row.kindLabel.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: row.kindLabel
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: Theme.colors.textTertiary
            }
        }

        // The click area, after the chevron.
        Item {
            id: clickArea
            visible: !row.renaming
            x: row.clickInset
            width: row.width - row.clickInset
            height: row.rowHeight

            TearOffSlot {
                objectName: "tearOffSlot"
                anchors.fill: parent
                visible: row.tearOff && row.rowStyle === "item"
                sidebar: row.tearOff && row.rowStyle === "item" ? row.sidebar : null
                itemKey: row.itemKey
                onClicked: (modifiers) => row.sidebar.click(row.list, row.index, modifiers)
            }
            MouseArea {
                anchors.fill: parent
                enabled: !row.tearOff || row.rowStyle !== "item"
                acceptedButtons: Qt.LeftButton
                onClicked: (mouse) => row.sidebar.click(row.list, row.index, mouse.modifiers)
            }
        }
        TapHandler {
            enabled: row.hasMenu
            acceptedButtons: Qt.RightButton
            onTapped: (point) => {
                const at = body.mapToGlobal(point.position.x, point.position.y);
                row.sidebar.showMenu(row.list, row.index, at.x, at.y);
            }
        }
    }
}
