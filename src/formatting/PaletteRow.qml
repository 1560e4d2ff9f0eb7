pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Formatting

// The palette row of a sticky's title bar: one swatch per paper colour and
// the custom swatch, whose picker opens in a small window of its own beside
// it (a sticky can be too small to hold it).
Item {
    id: row

    required property ColorPaletteModel palette
    // The title bar's ink, which tints the capsule, the outlines and the plus.
    required property color ink
    // The paper, whose coordinates the swatches' centres are given in.
    required property Item paper

    implicitWidth: swatches.implicitWidth + 12
    implicitHeight: 22
    objectName: "paletteRow"

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Paleta de cores")
    Keys.onEscapePressed: row.palette.close()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(row.ink.r, row.ink.g, row.ink.b, 0.09)
    }

    Row {
        id: swatches
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Repeater {
            model: row.palette.swatches
            delegate: ColorSwatch {
                id: swatch
                required property var modelData
                objectName: "swatch-" + modelData.key
                diameter: 16
                fill: modelData.color
                outline: row.ink
                outlineOpacity: 0.35
                selected: modelData.selected
                selectedInset: 2.5
                ring: modelData.ring
                ringWidth: 1.5
                tip: modelData.name
                onClicked: {
                    const centre = swatch.mapToItem(row.paper, swatch.width / 2, swatch.height / 2)
                    row.palette.reportCenter(modelData.key, centre.x, centre.y)
                    row.palette.choose(modelData.key)
                }
            }
        }

        ColorSwatch {
            id: custom
            objectName: "customSwatch"
            diameter: 16
            fill: row.palette.customColor
            outline: row.ink
            outlineOpacity: 0.35
            selected: row.palette.customMarked
            selectedInset: 2.5
            ring: Qt.rgba(row.ink.r, row.ink.g, row.ink.b, 0.8)
            ringWidth: 1.5
            tip: qsTr("Cor livre")
            onClicked: row.palette.openCustom()

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "+"
                color: row.ink
                font.pixelSize: 11
                font.bold: true
            }
        }
    }

    AnchoredPopup {
        id: popup
        anchor: custom
        open: row.palette.popoverShown
        onDismissed: row.palette.closePicker()
        content: Component {
            Rectangle {
                objectName: "pickerPopover"
                implicitWidth: picker.implicitWidth
                implicitHeight: picker.implicitHeight
                radius: 12
                color: Theme.colors.surfaceRaised
                border.width: 1
                border.color: Theme.colors.border
                ColorPicker {
                    id: picker
                    model: row.palette.picker
                    recents: row.palette.recents
                    focus: true
                    onCloseRequested: row.palette.closePicker()
                }
            }
        }
    }
}
