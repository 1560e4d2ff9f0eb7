import QtQuick
import QtQuick.Layouts
import Vellumix.Style

// One group of the settings form: an optional header above a rounded card of
// rows, and an optional footer below it.
ColumnLayout {
    id: section

    property string header: ""
    property string footer: ""
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: 6

    Text {
        textFormat: Text.PlainText
        visible: section.header.length > 0
        text: section.header
        leftPadding: 4
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.colors.textSecondary
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 16
        radius: 10
        color: Theme.colors.surface
        border.color: Theme.colors.border
        border.width: 1

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 8
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
        }
    }
    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        visible: section.footer.length > 0
        text: section.footer
        leftPadding: 4
        rightPadding: 4
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: Theme.colors.textSecondary
    }
}
