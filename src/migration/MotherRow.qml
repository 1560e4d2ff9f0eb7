import QtQuick
import QtQuick.Layouts
import Vellumix.Style

// The row of a project's existing index sticky, which becomes the
// project's sticky.
Item {
    id: root

    required property string name

    implicitHeight: 40

    RowLayout {
        anchors.fill: parent
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            radius: 4
            color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.55)
        }
        Text {
            textFormat: Text.PlainText
            Layout.maximumWidth: 220
            text: root.name
            elide: Text.ElideRight
            color: Theme.colors.textPrimary
            font.pixelSize: 14
            font.weight: Font.Bold
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: qsTr("já era o índice do projeto: vira o sticky do projeto")
            elide: Text.ElideRight
            color: Theme.colors.textSecondary
            font.pixelSize: 14
        }
        Tag {
            text: qsTr("sticky do projeto")
            tint: Tag.Tint.Project
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.colors.border
        opacity: 0.6
    }
}
