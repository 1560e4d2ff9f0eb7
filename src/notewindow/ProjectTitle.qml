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

    // The badge's natural width: what the bar keeps room for first.
    readonly property real badgeWidth: 8 + 7 + 5 + badgeLabel.implicitWidth + 8
    // Narrower than that, the label is cut off at the end; with no room for
    // a few of its letters the badge keeps only its dot, with none for the
    // dot it goes.
    readonly property bool labelFits: title.width - 28 >= 24

    Rectangle {
        id: badge
        objectName: "projectBadge"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: title.width >= 23
        width: title.labelFits ? Math.min(title.badgeWidth, title.width) : 23
        height: 20
        radius: height / 2
        color: Qt.rgba(1, 1, 1, title.darkPaper ? 0.14 : 0.6)
        Rectangle {
            id: dot
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: title.accent
        }
        Text {
            id: badgeLabel
            objectName: "projectBadgeLabel"
            textFormat: Text.PlainText
            anchors.left: dot.right
            anchors.leftMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, badge.width - 28)
            visible: title.labelFits
            text: qsTr("Projeto")
            color: title.ink
            font.pixelSize: Theme.sizes.captionText
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }
    Text {
        objectName: "projectPath"
        textFormat: Text.PlainText
        anchors.left: badge.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        // Some letters of it or nothing, never a lone ellipsis.
        visible: badge.visible && width >= 24
        text: title.path
        color: title.ink
        font.pixelSize: Theme.sizes.smallText
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
