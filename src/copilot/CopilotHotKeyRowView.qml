import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellumix.Style
import Vellumix.Copilot

// One copilot hot key: its title (and why the last change was refused), the
// button that records a new combination, and "Restaurar padrão".
RowLayout {
    id: root
    required property CopilotHotKeyRow row

    spacing: 8

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            Layout.fillWidth: true
            text: root.row.title
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }
        Label {
            objectName: "hotKeyProblem"
            Layout.fillWidth: true
            visible: root.row.problemText !== ""
            text: root.row.problemText
            color: Theme.colors.textSecondary
            font.pixelSize: 11
            wrapMode: Text.WordWrap
        }
    }
    Button {
        objectName: "hotKeyRecord"
        Layout.minimumWidth: 64
        text: root.row.label
        Accessible.name: root.row.title
        Accessible.description: qsTr("Clique e pressione o atalho novo. Esc cancela, Delete tira o atalho.")
        onClicked: root.row.startRecording()
    }
    Button {
        objectName: "hotKeyRestore"
        text: qsTr("Restaurar padrão")
        enabled: root.row.canRestoreDefault
        onClicked: root.row.restoreDefault()
    }
}
