import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Assistant
import Vellumix.Dictation

// The hold key of the voice settings: the pop-up of keys and "Gravar
// outra…", or, while recording, what has been pressed so far and "Cancelar".
RowLayout {
    id: root
    required property HoldKeyPicker picker

    spacing: 8
    Component.onDestruction: root.picker.stopRecording()

    PopUpButton {
        objectName: "holdKeyChoices"
        visible: !root.picker.recording
        model: root.picker.items
        currentIndex: root.picker.currentIndex
        Accessible.name: qsTr("Tecla")
        onActivated: index => root.picker.choose(index)
    }
    SettingsButton {
        objectName: "recordHoldKey"
        visible: !root.picker.recording
        text: qsTr("Gravar outra…")
        onClicked: root.picker.startRecording()
    }
    Label {
        objectName: "holdKeyRecording"
        textFormat: Text.PlainText
        visible: root.picker.recording
        text: root.picker.recordingText
        color: Theme.colors.textPrimary
        Accessible.name: qsTr("Aperte até três teclas para usar como tecla de segurar")
    }
    SettingsButton {
        objectName: "cancelHoldKeyRecording"
        visible: root.picker.recording
        text: qsTr("Cancelar")
        onClicked: root.picker.stopRecording()
    }
}
