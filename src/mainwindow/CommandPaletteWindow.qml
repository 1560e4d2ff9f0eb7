pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// The command palette: a search field over the rows its view model lists,
// and a footer with the keys. The controller places the window and hands
// it the keys of its own table before the field sees them.
Window {
    id: paletteWindow

    required property CommandPaletteView view

    // Sizes of the card and its rows.
    readonly property int cardWidth: 680
    readonly property int fieldHeight: 52
    readonly property int listMax: 367
    readonly property int footerHeight: 40
    readonly property int rowHeight: 40
    readonly property int snippetRowHeight: 56

    width: 720
    height: 500
    color: "transparent"
    title: paletteWindow.view.placeholder

    Rectangle {
        id: card
        objectName: "paletteCard"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
        width: paletteWindow.cardWidth
        height: column.implicitHeight
        radius: 16
        color: Theme.colors.surfaceRaised
        opacity: 0
        scale: 0.96
        Component.onCompleted: {
            opacity = 1;
            scale = 1;
        }
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
        Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }

        Column {
            id: column
            width: parent.width

            TextField {
                id: field
                objectName: "paletteField"
                width: parent.width
                height: paletteWindow.fieldHeight
                leftPadding: 18
                rightPadding: 18
                focus: true
                font.pixelSize: 17
                color: Theme.colors.textPrimary
                placeholderText: paletteWindow.view.placeholder
                placeholderTextColor: Theme.colors.textTertiary
                background: null
                text: paletteWindow.view.query
                onTextEdited: paletteWindow.view.query = text
                Component.onCompleted: forceActiveFocus()
            }
            Rectangle { width: parent.width; height: 1; color: Theme.colors.border }

            ListView {
                id: list
                objectName: "paletteList"
                width: parent.width
                height: Math.min(contentHeight + 12, paletteWindow.listMax)
                topMargin: 6
                bottomMargin: 6
                leftMargin: 6
                rightMargin: 6
                clip: true
                model: paletteWindow.view.rows
                currentIndex: paletteWindow.view.selectedRow
                highlightFollowsCurrentItem: false
                onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: Item {
                    id: row
                    required property var modelData
                    readonly property bool isHeader: modelData.kind === CommandPaletteView.Header
                    readonly property bool isAction: modelData.kind === CommandPaletteView.Action
                    readonly property bool hasSnippet: !isHeader && !isAction && modelData.snippet.length > 0
                    width: list.width - 12
                    height: isHeader ? 28 : (hasSnippet ? paletteWindow.snippetRowHeight : paletteWindow.rowHeight)

                    Text {
                        visible: row.isHeader
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4
                        text: row.modelData.title
                        font.pixelSize: 12
                        textFormat: Text.PlainText
                        font.weight: Font.DemiBold
                        color: Theme.colors.textSecondary
                    }
                    Rectangle {
                        visible: !row.isHeader
                        anchors.fill: parent
                        radius: 10
                        color: row.modelData.selected ? Theme.colors.selection : "transparent"
                    }
                    Column {
                        visible: !row.isHeader
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 2
                        Item {
                            width: parent.width
                            height: 20
                            ItemIcon {
                                id: icon
                                visible: !row.isAction
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: row.isAction ? "" : row.modelData.symbol
                                dot: row.isAction ? "transparent" : row.modelData.dot
                                size: 16
                            }
                            Row {
                                anchors.left: row.isAction ? parent.left : icon.right
                                anchors.leftMargin: row.isAction ? 0 : 10
                                anchors.right: label.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 10
                                clip: true
                                Text {
                                    text: row.modelData.title
                                    font.pixelSize: 14
                                    textFormat: Text.PlainText
                                    color: Theme.colors.textPrimary
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: !row.isAction && row.modelData.context.length > 0
                                    text: row.isAction ? "" : row.modelData.context
                                    font.pixelSize: 14
                                    textFormat: Text.PlainText
                                    color: Theme.colors.textSecondary
                                    elide: Text.ElideRight
                                }
                            }
                            Text {
                                id: label
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.label
                                font.pixelSize: 12
                                textFormat: Text.PlainText
                                color: Theme.colors.textTertiary
                            }
                        }
                        Text {
                            visible: row.hasSnippet
                            leftPadding: 26
                            width: parent.width
                            text: row.hasSnippet ? row.modelData.snippet : ""
                            textFormat: Text.StyledText
                            font.pixelSize: 13
                            color: Theme.colors.textSecondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    TapHandler {
                        enabled: !row.isHeader
                        onTapped: {
                            if (row.isAction)
                                paletteWindow.view.clickAction(row.modelData.index);
                            else
                                paletteWindow.view.click(row.modelData.index);
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                visible: paletteWindow.view.offline
                leftPadding: 18
                bottomPadding: 8
                text: paletteWindow.view.offlineText
                font.pixelSize: 12
                color: Theme.colors.textSecondary
            }
            Text {
                objectName: "paletteEmpty"
                textFormat: Text.PlainText
                visible: paletteWindow.view.nothingFound
                leftPadding: 18
                bottomPadding: 14
                text: paletteWindow.view.emptyText
                font.pixelSize: 14
                color: Theme.colors.textSecondary
            }
            Rectangle { width: parent.width; height: 1; color: Theme.colors.border }

            Item {
                width: parent.width
                height: paletteWindow.footerHeight
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    Text {
                        textFormat: Text.PlainText
                        text: paletteWindow.view.openHint + "  ↵"
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: paletteWindow.view.actionsHint.length > 0
                        text: paletteWindow.view.actionsHint + "  Ctrl+K"
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.colors.textPrimary
                    }
                }
            }
        }

        // The outline, drawn over the card's own fill rather than beside it:
        // a translucent outline over nothing shows black where the desktop
        // does not composite.
        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: "transparent"
            border.color: Theme.colors.border
        }
    }
}
