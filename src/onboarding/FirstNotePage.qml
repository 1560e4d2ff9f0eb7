pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Onboarding

// The last page of a first run: the paper colour of the first sticky, and
// "Começar" (Return) to finish.
PageLayout {
    id: page

    required property OnboardingModel model

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.enabled && page.visible
        onActivated: page.model.finish()
    }

    Column {
        width: parent.width

        Item {
            width: parent.width
            height: 116
            StickyPaper {
                objectName: "firstNotePreview"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 132
                height: 116
                color: page.model.color
                lines: 3
                corner: 10
                rotation: -3
                recolorMs: 200
            }
        }
        Item { width: 1; height: 28 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: qsTr("Sua primeira nota")
            font.pixelSize: 24
            font.weight: Font.DemiBold
            font.letterSpacing: -0.4
            color: Theme.colors.textPrimary
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: 8 }
        Text {
            textFormat: Text.PlainText
            width: Math.min(340, parent.width)
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Escolha a cor do papel. Dá para trocar depois, na bolinha da barra da nota.")
            font.pixelSize: 14
            color: Theme.colors.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 36 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Cor da nota")
            Repeater {
                model: page.model.swatches
                T.Button {
                    id: swatch
                    required property string key
                    required property string name
                    required property color fill
                    required property color ring
                    required property bool selected
                    objectName: "swatch-" + key
                    width: 36
                    height: 36
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: name
                    Accessible.checked: selected
                    T.ToolTip.visible: hovered
                    T.ToolTip.text: name
                    T.ToolTip.delay: 600
                    scale: down ? 0.94 : 1
                    Behavior on scale { NumberAnimation { duration: 100; easing: Motion.easeOut } }
                    onClicked: page.model.color = key

                    property real inset: selected ? 4.5 : 0
                    Behavior on inset { NumberAnimation { duration: 150; easing: Motion.easeOut } }

                    background: Item {
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: swatch.inset
                            radius: width / 2
                            color: swatch.fill
                            border.width: 1
                            border.color: Theme.colors.border
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: 2.5
                            border.color: swatch.ring
                            opacity: swatch.selected ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 150; easing: Motion.easeOut } }
                        }
                    }
                }
            }
        }
    }

    actions: InkButton {
        objectName: "firstNoteStart"
        anchors.horizontalCenter: parent.horizontalCenter
        fixedWidth: 280
        text: qsTr("Começar")
        onClicked: page.model.finish()
    }
}
