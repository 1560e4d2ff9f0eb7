import QtQuick
import QtQuick.Layouts
import Vellumix.Style

// A row of the settings form: its title (and an optional second line) at the
// leading edge, its content at the trailing edge, both centred on the row.
// Anchored rather than laid out in a row: a wrapped second line settles the
// row's height only after the row has placed its content, and a row layout
// then leaves the content where the taller, first guess put it.
Item {
    id: row

    property string title: ""
    property string subtitle: ""
    property color titleColor: Theme.colors.textPrimary
    default property alias content: trailing.data

    readonly property int gap: 12

    Layout.fillWidth: true
    implicitWidth: labels.implicitWidth + gap + trailing.implicitWidth
    implicitHeight: Math.max(labels.implicitHeight, trailing.implicitHeight)

    ColumnLayout {
        id: labels
        anchors.left: parent.left
        anchors.right: trailing.left
        anchors.rightMargin: row.gap
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: 13
            color: row.titleColor
            wrapMode: Text.WordWrap
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: row.subtitle.length > 0
            text: row.subtitle
            font.pixelSize: 11
            color: Theme.colors.textSecondary
            wrapMode: Text.WordWrap
        }
    }
    RowLayout {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
