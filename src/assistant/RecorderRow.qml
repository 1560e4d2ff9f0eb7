import QtQuick
import QtQuick.Layouts
import Vellumix.Ui

// One key combination of the settings form: what it is for (and, below, why
// the last change was refused) at the leading edge; the button that records
// a new combination, showing the current one, and "Restaurar padrão" at the
// trailing edge.
LabeledRow {
    id: row

    required property ShortcutRecorderRow recorder

    title: recorder.title
    subtitle: recorder.problemText

    SettingsButton {
        objectName: "record"
        Layout.minimumWidth: 64
        text: row.recorder.label
        Accessible.name: row.recorder.title
        Accessible.description: row.recorder.hint
        onClicked: row.recorder.startRecording()
    }
    SettingsButton {
        objectName: "restore"
        text: qsTr("Restaurar padrão")
        enabled: row.recorder.canRestoreDefault
        onClicked: row.recorder.restoreDefault()
    }
}
