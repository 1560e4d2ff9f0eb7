import QtQuick
import Vellumix.Style

// Where a project sticky belongs: a "Projeto" badge and the team / project path.
Item {
    id: title

    property string path: ""
    property color ink: "black"
    property color accent: "black"
    property bool darkPaper: false

    implicitHeight: 20
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Projeto") + ", " + path

    Rectangle {
        id: badge
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: badgeRow.implicitWidth + 16
        height: 20
        radius: height / 2
        color: Qt.rgba(1, 1, 1, title.darkPaper ? 0.14 : 0.6)
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 5
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: title.accent
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Projeto")
                color: title.ink
                font.pixelSize: Theme.sizes.captionText
                font.weight: Font.DemiBold
            }
        }
    }
    Text {
        objectName: "projectPath"
        textFormat: Text.PlainText
        anchors.left: badge.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: title.path
        color: title.ink
        font.pixelSize: Theme.sizes.smallText
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
