pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// The 36-point strip at the top of the content card: back and forward in the
// active tab's history, the title of what the tab shows (which renames in
// place on a double click) and, on the right, that item's header actions.
// Its colours are those of the paper it lies on.
Item {
    id: row

    required property NavigationRowModel model
    required property color ink
    required property color restingInk
    required property color hoverFill
    required property bool dark

    implicitHeight: 36
    height: 36

    Row {
        id: lead
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StripButton {
            objectName: "backButton"
            symbol: "chevron.left"
            label: qsTr("Voltar")
            enabled: row.model.backEnabled
            ink: row.ink
            restingInk: row.restingInk
            hoverFill: row.hoverFill
            onClicked: row.model.back()
        }
        StripButton {
            objectName: "forwardButton"
            symbol: "chevron.right"
            label: qsTr("Avançar")
            enabled: row.model.forwardEnabled
            ink: row.ink
            restingInk: row.restingInk
            hoverFill: row.hoverFill
            onClicked: row.model.forward()
        }
    }

    Item {
        id: titleArea
        x: lead.x + lead.width + 2 + 8
        width: Math.max(0, (header.visible ? header.x : row.width) - 8 - x)
        height: row.height

        Text {
            objectName: "navigationTitle"
            visible: !row.model.renamingHere
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width)
            text: row.model.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: row.ink
            font.pixelSize: 13
            font.weight: Font.Medium
            opacity: row.model.titleFaded ? 0 : 1
            Behavior on opacity {
                enabled: !Motion.reduceMotion
                NumberAnimation { duration: 150; easing: Motion.easeOut }
            }
            Accessible.role: Accessible.Heading
            Accessible.name: text

            TapHandler {
                onDoubleTapped: row.model.startRename()
            }
        }

        // The field exists exactly while the rename is open here.
        Repeater {
            model: row.model.renamingHere ? 1 : 0
            RenameField {
                property string forItem
                objectName: "renameField"
                // Placed through the title area, not its parent: the
                // Repeater takes the parent away as the field goes.
                y: (titleArea.height - height) / 2
                width: Math.min(320, titleArea.width)
                initial: row.model.renameInitial
                size: 13
                weight: Font.Medium
                ink: row.ink
                Component.onCompleted: forItem = row.model.itemKey
                onCommitted: (text) => row.model.commitRename(forItem, text)
                onCancelled: row.model.cancelRename()
            }
        }
    }

    HeaderActions {
        id: header
        visible: row.model.hasItem
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        model: row.model
        ink: row.ink
        darkInk: !row.dark
    }
}
