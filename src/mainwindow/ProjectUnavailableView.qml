import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// A project tab whose own sticky cannot be shown: why, with a retry and a
// way out (back in the tab's history, or closing the tab).
Item {
    id: unavailable

    required property MainWindowView view

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: unavailable.view.unavailableNoAccess ? "lock" : "exclamationmark.triangle"
            size: 22
            ink: Theme.colors.textTertiary
            Accessible.ignored: true
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "unavailableTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: unavailable.view.unavailableTitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.headline.pixelSize
            font.weight: Theme.headline.weight
            color: Theme.colors.textPrimary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: unavailable.view.unavailableBody
            textFormat: Text.PlainText
            font.pixelSize: Theme.sizes.bodyText
            color: Theme.colors.textSecondary
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            topPadding: 8
            TextButton {
                objectName: "retryButton"
                text: qsTr("Tentar de novo")
                onClicked: unavailable.view.retry()
            }
            TextButton {
                objectName: "leaveButton"
                text: unavailable.view.leaveLabel
                onClicked: unavailable.view.leave()
            }
        }
    }
}
