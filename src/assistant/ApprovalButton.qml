import QtQuick
import Vellumix.Style
import Vellumix.Ui

// Leads to the prompt of one of the assistant's requests: its holder presents
// the request when clicked. The request's text is the tooltip.
LabelButton {
    id: control

    required property string requestText

    text: qsTr("Aprovar…")
    tip: requestText
    Accessible.description: requestText

    fill: Theme.colors.fill
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 5
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.shield"
                ink: Theme.colors.textPrimary
                size: 13
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                color: Theme.colors.textPrimary
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }
}
