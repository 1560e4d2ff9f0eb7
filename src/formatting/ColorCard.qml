pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Formatting

// The main window's "Cor" card for the sticky of the active tab: the paper
// colours, up to five recent colours and the free colour, whose picker opens
// inside the card.
Item {
    id: card

    required property ColorCardModel model
    signal closeRequested()

    readonly property color primary: Theme.colors.textPrimary

    implicitWidth: 284
    implicitHeight: stack.implicitHeight + 32
    objectName: "colorCard"

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Cor")
    Keys.onEscapePressed: card.closeRequested()

    SoftShadow {
        blur: 18
        offsetY: 8
        shapeRadius: 20
        color: Qt.rgba(0, 0, 0, 0.16)
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.35)
    }

    Column {
        id: stack
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Item {
            width: parent.width
            height: 22
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Cor")
                color: card.primary
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            T.AbstractButton {
                objectName: "closeCard"
                anchors.right: parent.right
                width: 22
                height: 22
                focusPolicy: Qt.NoFocus
                scale: down ? Motion.pressScale : 1
                Behavior on scale { NumberAnimation { duration: Motion.pressMs; easing: Motion.easeOut } }
                Accessible.name: qsTr("Fechar")
                T.ToolTip.visible: hovered
                T.ToolTip.text: qsTr("Fechar")
                onClicked: card.closeRequested()
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Qt.rgba(card.primary.r, card.primary.g, card.primary.b, 0.08)
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "✕"
                    color: Theme.colors.textSecondary
                    font.pixelSize: 9
                    font.bold: true
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(card.primary.r, card.primary.g, card.primary.b, 0.08)
        }

        Grid {
            columns: 6
            columnSpacing: 12
            rowSpacing: 12

            Repeater {
                model: card.model.swatches
                delegate: ColorSwatch {
                    required property var modelData
                    objectName: "cardSwatch-" + modelData.key
                    fill: modelData.color
                    selected: modelData.selected
                    tip: modelData.name
                    onClicked: card.model.pickPalette(modelData.key)
                }
            }
            Repeater {
                model: card.model.recentSwatches
                delegate: ColorSwatch {
                    required property var modelData
                    fill: modelData.color
                    selected: modelData.selected
                    tip: modelData.hex
                    onClicked: card.model.pickRecent(modelData.hex)
                }
            }
            T.AbstractButton {
                id: free
                objectName: "freeColor"
                width: 32
                height: 32
                focusPolicy: Qt.NoFocus
                scale: down ? Motion.pressScale : 1
                Behavior on scale { NumberAnimation { duration: Motion.pressMs; easing: Motion.easeOut } }
                Accessible.name: qsTr("Cor livre")
                Accessible.selectable: true
                Accessible.selected: card.model.isFree
                T.ToolTip.visible: hovered
                T.ToolTip.text: qsTr("Cor livre")
                onClicked: card.model.togglePicker()

                HueRing {
                    anchors.fill: parent
                    lineWidth: 3
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 5
                    radius: width / 2
                    color: card.model.freeFill
                    opacity: card.model.freeFillOpacity
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: card.model.picker ? "▴" : "▾"
                    color: card.model.freeChevron
                    font.pixelSize: 10
                    font.bold: true
                }
            }
        }

        Repeater {
            model: card.model.picker ? [card.model.picker] : []
            delegate: ColorPicker {
                required property ColorPickerModel modelData
                x: -12
                model: modelData
                recents: card.model.allRecents
                onCloseRequested: card.model.togglePicker()
            }
        }
    }
}
