import QtQuick
import QtQuick.Layouts
import Vellumix.Style

// A row of the settings form: its title (and an optional second line) at the
// leading edge, its content at the trailing edge.
RowLayout {
    id: row

    property string title: ""
    property string subtitle: ""
    property color titleColor: Theme.colors.textPrimary
    default property alias content: trailing.data

    Layout.fillWidth: true
    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: 13
            color: row.titleColor
            wrapMode: Text.WordWrap
        }
        Text {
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
        spacing: 8
    }
}
