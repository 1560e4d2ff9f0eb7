import QtQuick
import Vellumix.Style

// One card of the tour: its scene in a rounded box above a title and a body.
Column {
    id: card

    required property Component scene
    required property string title
    required property string body

    spacing: 0

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 400
        height: 230
        radius: 20
        color: Theme.colors.fill
        clip: true
        Accessible.ignored: true
        Loader {
            anchors.centerIn: parent
            sourceComponent: card.scene
        }
    }

    Item { width: 1; height: 24 }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(360, card.width)
        spacing: 6
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.title
            font.pixelSize: Theme.title.pixelSize
            font.weight: Theme.title.weight
            font.letterSpacing: -0.2
            color: Theme.colors.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.body
            font.pixelSize: 14
            color: Theme.colors.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
