import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Migration

// A message face (offer, wait, done, failure): title, text, the model's
// error in red while there is one, and the actions, centred in the window.
Item {
    id: root

    required property MigrationReviewViewModel model

    Column {
        anchors.centerIn: parent
        width: Math.min(440, root.width - 64)
        spacing: 14

        Text {
            objectName: "messageTitle"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.model.title
            color: Theme.colors.textPrimary
            font.pixelSize: Theme.title.pixelSize
            font.weight: Theme.title.weight
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.model.text
            color: Theme.colors.textSecondary
            font.pixelSize: 13
            lineHeight: 1.15
        }
        Text {
            objectName: "messageError"
            textFormat: Text.PlainText
            visible: root.model.error.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.model.error
            color: Theme.colors.danger
            font.pixelSize: 12
        }
        Item {
            width: parent.width
            height: actions.height + 6

            Row {
                id: actions
                y: 6
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 14

                Pressable {
                    id: dismissButton
                    objectName: "dismissButton"
                    visible: root.model.dismissShown
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Agora não")
                    Accessible.name: text
                    Accessible.role: Accessible.Button
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: dismissButton.text
                        color: Theme.colors.textSecondary
                        font.pixelSize: 13
                    }
                    onClicked: root.model.dismiss()
                }
                MigrationPill {
                    objectName: "pillButton"
                    visible: root.model.pillTitle.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    title: root.model.pillTitle
                    onClicked: root.model.pill()
                }
                Spinner {
                    objectName: "waitSpinner"
                    visible: root.model.progressShown
                    running: visible
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
