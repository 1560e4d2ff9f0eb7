import QtQuick
import Vellumix.NoteWindow
import Vellumix.Style

// The paper's foot: the task progress on the left, the members' faces on the right.
Item {
    id: footer

    required property NoteWindowController controller
    readonly property NoteViewModel view: controller.view

    objectName: "footer"
    visible: view.footerShown

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        visible: footer.view.progressLabel.length > 0
        ProgressTrack {
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            fraction: footer.view.progressFraction
            ink: footer.controller.ink
            accent: footer.controller.accent
        }
        Text {
            textFormat: Text.PlainText
            text: footer.view.progressLabel
            color: footer.controller.ink
            font.pixelSize: Theme.sizes.smallText
            font.weight: Font.Medium
        }
    }

    FaceRow {
        objectName: "faces"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: -4
        Accessible.name: footer.view.facesLabel
        faces: footer.view.faces
        more: footer.view.facesMore
        badgeSize: 20
        moreSize: 10
        morePadding: 8
        ink: footer.controller.ink
        ring: footer.controller.paper
    }
}
