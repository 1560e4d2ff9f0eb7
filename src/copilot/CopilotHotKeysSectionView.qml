import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellumix.Style
import Vellumix.Copilot

// The "Copiloto" section of the assistant's settings: its two hot keys.
ColumnLayout {
    id: root
    required property CopilotHotKeysSection section

    spacing: 8

    Label {
        text: qsTr("Copiloto")
        color: Theme.colors.textSecondary
        font.weight: Font.DemiBold
    }
    CopilotHotKeyRowView {
        objectName: "toggleHotKey"
        Layout.fillWidth: true
        row: root.section.toggleRow
    }
    CopilotHotKeyRowView {
        objectName: "hideHotKey"
        Layout.fillWidth: true
        row: root.section.hideRow
    }
    Label {
        Layout.fillWidth: true
        text: qsTr("Valem em qualquer app. O de esconder só funciona com o copiloto ligado.")
        color: Theme.colors.textSecondary
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }
}
