import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellumix.Style
import Vellumix.Assistant

// The activation on this computer, as its state has it: the button that
// starts it, its progress, its outcome, or the command that installs the
// executor.
ColumnLayout {
    id: row

    required property TolvarSettingsView view

    readonly property int kind: view.activationRow

    Layout.fillWidth: true
    spacing: 8

    // The state's line with its button at the end, placed by anchors: the
    // pieces come and go as the activation moves on, and the line must
    // follow each change at once.
    Item {
        Layout.fillWidth: true
        visible: row.kind !== TolvarSettingsView.NeedsInstall
        implicitHeight: Math.max(busy.visible ? busy.implicitHeight : 0,
                                 activationText.visible ? activationText.implicitHeight : 0,
                                 actions.implicitHeight)

        BusyIndicator {
            id: busy
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: row.kind === TolvarSettingsView.Working
            running: visible
            implicitWidth: 18
            implicitHeight: 18
        }
        Text {
            id: activationText
            objectName: "activationText"
            textFormat: Text.PlainText
            anchors.left: busy.visible ? busy.right : parent.left
            anchors.leftMargin: busy.visible ? 8 : 0
            anchors.right: actions.left
            anchors.rightMargin: actions.width > 0 ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            text: row.view.activationText
            wrapMode: Text.WordWrap
            font.pixelSize: row.kind === TolvarSettingsView.Working || row.kind === TolvarSettingsView.Connected ? 13 : 12
            color: Theme.colors.textSecondary
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            SettingsButton {
                objectName: "activateButton"
                visible: row.kind === TolvarSettingsView.Activate || row.kind === TolvarSettingsView.Failed
                text: qsTr("Ativar o Tolvar neste computador")
                prominent: true
                onClicked: row.view.activate()
            }
            SettingsButton {
                objectName: "replaceKeyButton"
                visible: row.kind === TolvarSettingsView.ReplaceKey
                text: qsTr("Trocar a chave")
                onClicked: row.view.replaceKey()
            }
            SettingsButton {
                objectName: "retryButton"
                visible: row.kind === TolvarSettingsView.Retry
                text: qsTr("Tentar de novo")
                onClicked: row.view.activate()
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        visible: row.kind === TolvarSettingsView.NeedsInstall
        text: row.view.activationText
        wrapMode: Text.WordWrap
        font.pixelSize: 13
        color: Theme.colors.textSecondary
    }
    RowLayout {
        Layout.fillWidth: true
        visible: row.kind === TolvarSettingsView.NeedsInstall
        spacing: 8

        TextEdit {
            objectName: "installCommand"
            Layout.fillWidth: true
            text: row.view.installCommand
            readOnly: true
            selectByMouse: true
            font.family: "monospace"
            font.pixelSize: 12
            color: Theme.colors.textPrimary
        }
        SettingsButton {
            objectName: "copyButton"
            text: qsTr("Copiar")
            onClicked: row.view.copyCommand()
        }
    }
}
