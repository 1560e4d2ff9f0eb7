import QtQuick
import Vellumix.Style

// An empty tab: what to do to show something in it.
Item {
    id: hint

    required property string hint

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Aba vazia")
            font.pixelSize: Theme.headline.pixelSize
            font.weight: Theme.headline.weight
            color: Theme.colors.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: hint.hint
            font.pixelSize: Theme.sizes.bodyText
            color: Theme.colors.textSecondary
        }
    }
}
