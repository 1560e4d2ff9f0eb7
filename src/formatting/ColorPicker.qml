pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Formatting

// The free colour picker: saturation and brightness in a square, the hue on
// a bar, a preview beside the colour's code, and the recent colours. It only
// reports to its model; its host decides what the colour does.
Item {
    id: picker

    required property ColorPickerModel model
    required property list<string> recents
    signal closeRequested()

    readonly property color primary: Theme.colors.textPrimary
    readonly property real contentWidth: 216

    implicitWidth: picker.contentWidth + 24
    implicitHeight: column.implicitHeight + 24
    objectName: "colorPicker"

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Seletor de cor")
    Keys.onEscapePressed: picker.closeRequested()

    component Knob: Item {
        id: knob
        required property color fill
        width: 16
        height: 16
        SoftShadow {
            blur: 2
            offsetY: 1
            shapeRadius: 8
            color: Qt.rgba(0, 0, 0, 0.3)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: knob.fill
            border.width: 2.5
            border.color: "white"
        }
    }

    Column {
        id: column
        x: 12
        y: 12
        spacing: 10

        Item {
            id: area
            objectName: "saturationArea"
            width: picker.contentWidth
            height: 148
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Saturação e brilho")
            Accessible.description: picker.model.areaValue

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: picker.model.hueColor
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "white" }
                    GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop { position: 1; color: "black" }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(picker.primary.r, picker.primary.g, picker.primary.b, 0.12)
            }
            Knob {
                x: area.width * picker.model.saturation - width / 2
                y: area.height * (1 - picker.model.brightness) - height / 2
                fill: picker.model.color
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: mouse => picker.model.dragArea(mouse.x, mouse.y, area.width, area.height)
                onPositionChanged: mouse => picker.model.dragArea(mouse.x, mouse.y, area.width, area.height)
                onReleased: picker.model.settle()
            }
        }

        Item {
            id: hueBar
            objectName: "hueBar"
            width: picker.contentWidth
            height: 14
            Accessible.role: Accessible.Slider
            Accessible.name: qsTr("Matiz")
            Accessible.description: picker.model.hueValue
            Accessible.onIncreaseAction: picker.model.stepHue(true)
            Accessible.onDecreaseAction: picker.model.stepHue(false)

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                border.width: 1
                border.color: Qt.rgba(picker.primary.r, picker.primary.g, picker.primary.b, 0.12)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#FF0000" }
                    GradientStop { position: 1 / 6; color: "#FFFF00" }
                    GradientStop { position: 2 / 6; color: "#00FF00" }
                    GradientStop { position: 3 / 6; color: "#00FFFF" }
                    GradientStop { position: 4 / 6; color: "#0000FF" }
                    GradientStop { position: 5 / 6; color: "#FF00FF" }
                    GradientStop { position: 1; color: "#FF0000" }
                }
            }
            Knob {
                x: hueBar.width * picker.model.hue - width / 2
                anchors.verticalCenter: parent.verticalCenter
                fill: picker.model.hueColor
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: mouse => picker.model.dragHue(mouse.x, hueBar.width)
                onPositionChanged: mouse => picker.model.dragHue(mouse.x, hueBar.width)
                onReleased: picker.model.settle()
            }
        }

        Row {
            spacing: 8

            Rectangle {
                objectName: "preview"
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 7
                color: picker.model.color
                border.width: 1
                border.color: Qt.rgba(picker.primary.r, picker.primary.g, picker.primary.b, 0.15)
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("Prévia da cor")
                Accessible.description: picker.model.hex
            }

            T.TextField {
                id: field
                objectName: "hexField"
                anchors.verticalCenter: parent.verticalCenter
                width: picker.contentWidth - 36
                height: 28
                leftPadding: 8
                rightPadding: 8
                verticalAlignment: TextInput.AlignVCenter
                font.family: "monospace"
                font.pixelSize: 13
                font.weight: Font.Medium
                color: picker.primary
                selectionColor: Theme.colors.selection
                selectedTextColor: picker.primary
                placeholderText: "#RRGGBB"
                placeholderTextColor: Theme.colors.textTertiary
                selectByMouse: true
                Accessible.name: qsTr("Código hex da cor")

                background: Rectangle {
                    radius: 6
                    color: Theme.colors.fill
                    border.width: field.activeFocus ? 2 : 1
                    border.color: field.activeFocus ? Theme.colors.borderStrong : Theme.colors.border
                }

                HexFieldEditor {
                    id: editor
                    model: picker.model
                    onTextChanged: {
                        field.text = editor.text
                        if (field.activeFocus)
                            field.selectAll()
                    }
                    onSelectAll: field.selectAll()
                    onCloseRequested: picker.closeRequested()
                }

                Component.onCompleted: field.text = editor.text
                onTextEdited: editor.edited(field.text)
                onEditingFinished: editor.editingFinished(field.text)
                Keys.onPressed: event => {
                    event.accepted = editor.keyPressed(event.key, event.modifiers, field.text)
                }
            }
        }

        Column {
            visible: picker.recents.length > 0
            spacing: 6

            Text {
                textFormat: Text.PlainText
                text: qsTr("Usadas recentemente")
                color: Theme.colors.textSecondary
                font.pixelSize: 11
                font.weight: Font.Medium
            }
            Row {
                spacing: 6
                Repeater {
                    model: picker.model.shownRecents(picker.recents)
                    delegate: ColorSwatch {
                        required property string modelData
                        diameter: 20
                        fill: modelData
                        outline: picker.primary
                        outlineOpacity: modelData === picker.model.hex ? 0.85 : 0.15
                        outlineWidth: modelData === picker.model.hex ? 2 : 1
                        tip: modelData
                        Accessible.name: qsTr("Cor %1").arg(modelData)
                        onClicked: picker.model.pick(modelData)
                    }
                }
            }
        }
    }
}
