import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// One hit of the service's search: its icon, title and project, and the
// snippet with the matches marked. A click opens it.
Item {
    id: hit

    required property LibrarySidebarView sidebar
    required property int index
    required property string title
    required property string folderName
    required property var snippet
    required property string iconSymbol
    required property color iconDot

    implicitHeight: column.implicitHeight + 12
    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: hover.hovered ? Theme.colors.hover : "transparent"
    }
    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: (mouse) => hit.sidebar.openHit(hit.index, mouse.modifiers)
    }

    Column {
        id: column
        x: 8
        y: 6
        width: hit.width - 16
        spacing: 2
        Row {
            width: parent.width
            spacing: 8
            ItemIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: hit.iconSymbol
                dot: hit.iconDot
                size: 14
            }
            Text {
                id: name
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 22 - (project.visible ? Math.min(project.implicitWidth, parent.width / 3) + 8 : 0))
                text: hit.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                color: Theme.colors.textPrimary
            }
            Text {
                id: project
                visible: hit.folderName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 22 - name.width - 8)
                text: hit.folderName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13
                color: Theme.colors.textSecondary
            }
        }
        SnippetText {
            visible: hit.snippet.length > 0
            x: 22
            width: parent.width - 22
            words: hit.snippet
            size: 13
        }
    }
}
