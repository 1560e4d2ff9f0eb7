pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Ui

// A group of key combinations the user records, one row each, under the
// group's header and above its footer.
SettingsSection {
    id: section

    required property ShortcutRecorderSection recorders

    header: recorders.header
    footer: recorders.footer

    Repeater {
        model: section.recorders.rows
        delegate: RecorderRow {
            required property ShortcutRecorderRow modelData
            required property int index
            objectName: "recorder:" + index
            recorder: modelData
        }
    }
}
