pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Vellumix.Style
import Vellumix.Assistant
import Vellumix.Dictation
import Vellumix.Ui

// "Ajustes de voz": the dictation key and what a paste does, the three
// things dictation needs from the desktop, and the dictionary's words.
// Every change is stored at once; closing only hides the window.
Window {
    id: root

    required property VoiceSettingsView model

    color: Theme.colors.bg

    // One row of "Permissões": a dot, whether it is there, and "Abrir
    // Ajustes" while it is not.
    component PermissionRow: LabeledRow {
        id: row
        required property bool granted
        required property bool unavailable
        signal openSettings()

        Rectangle {
            visible: !row.unavailable
            implicitWidth: 7
            implicitHeight: 7
            radius: 3.5
            color: row.granted ? Theme.colors.success : Theme.colors.textSecondary
            opacity: row.granted ? 1 : 0.5
        }
        Text {
            textFormat: Text.PlainText
            text: row.unavailable ? qsTr("Indisponível nesta sessão")
                                  : row.granted ? qsTr("Permitido") : qsTr("Falta permitir")
            font.pixelSize: 13
            color: Theme.colors.textSecondary
        }
        SettingsButton {
            visible: !row.unavailable && !row.granted
            text: qsTr("Abrir Ajustes")
            onClicked: row.openSettings()
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        palette.window: Theme.colors.bg
        palette.windowText: Theme.colors.textPrimary
        palette.base: Theme.colors.surfaceRaised
        palette.text: Theme.colors.textPrimary
        palette.button: Theme.colors.fill
        palette.buttonText: Theme.colors.textPrimary
        palette.highlight: Theme.colors.ink
        palette.highlightedText: Theme.colors.onInk
        palette.mid: Theme.colors.border
        palette.dark: Theme.colors.borderStrong
        palette.light: Theme.colors.surfaceRaised

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 18

            Item { implicitHeight: 2 }

            SettingsSection {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Ditado")
                footer: qsTr("Segure a tecla e fale; soltou, cola onde está o cursor. Dois toques: ouve sem segurar, e a tecla de novo ou OK cola.")

                LabeledRow {
                    title: qsTr("Ditar com a tecla")
                    SettingsSwitch {
                        objectName: "enabledSwitch"
                        Accessible.name: qsTr("Ditar com a tecla")
                        checked: root.model.enabled
                        onToggled: {
                            root.model.enabled = checked;
                            checked = Qt.binding(() => root.model.enabled);
                        }
                    }
                }
                // Another program holds the key: both act on it.
                RowLayout {
                    objectName: "keyTakenWarning"
                    visible: root.model.keyTaken
                    Layout.fillWidth: true
                    spacing: 6
                    SymbolIcon {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        symbol: "exclamationmark.triangle"
                        size: 13
                        ink: Theme.colors.textSecondary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Outro programa está segurando esta tecla. As duas teclas brigam: feche o outro programa ou escolha outra tecla.")
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.colors.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                LabeledRow {
                    title: qsTr("Tecla")
                    subtitle: root.model.picker.hint
                    SymbolIcon {
                        objectName: "keyTakenMark"
                        visible: root.model.keyTaken
                        symbol: "exclamationmark.triangle"
                        size: 13
                        ink: Theme.colors.textSecondary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("Tecla em uso por outro programa")
                    }
                    HoldKeyPickerView {
                        picker: root.model.picker
                    }
                }
            }

            SettingsSection {
                Layout.leftMargin: 20
                Layout.rightMargin: 20

                LabeledRow {
                    title: qsTr("Enviar ao colar")
                    subtitle: qsTr("Aperta Return depois de colar, para mandar a mensagem.")
                    SettingsSwitch {
                        objectName: "pressReturnSwitch"
                        Accessible.name: qsTr("Enviar ao colar")
                        checked: root.model.pressReturnAfterPaste
                        onToggled: {
                            root.model.pressReturnAfterPaste = checked;
                            checked = Qt.binding(() => root.model.pressReturnAfterPaste);
                        }
                    }
                }
                LabeledRow {
                    title: qsTr("Sem campo de texto: mandar ao Tolvar")
                    subtitle: qsTr("O escrivão arquiva no projeto certo. Desligado, o texto fica na área de transferência.")
                    SettingsSwitch {
                        objectName: "sendToTolvarSwitch"
                        Accessible.name: qsTr("Sem campo de texto: mandar ao Tolvar")
                        checked: root.model.sendToTolvarWithoutTextField
                        onToggled: {
                            root.model.sendToTolvarWithoutTextField = checked;
                            checked = Qt.binding(() => root.model.sendToTolvarWithoutTextField);
                        }
                    }
                }
            }

            SettingsSection {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Permissões")

                PermissionRow {
                    objectName: "microphoneRow"
                    unavailable: root.model.unavailable
                    onOpenSettings: root.model.openSettings(2)
                    title: qsTr("Microfone")
                    granted: root.model.micGranted
                }
                PermissionRow {
                    objectName: "pasteRow"
                    unavailable: root.model.unavailable
                    onOpenSettings: root.model.openSettings(0)
                    title: qsTr("Acessibilidade (colar)")
                    granted: root.model.canPost
                }
                PermissionRow {
                    objectName: "keyRow"
                    unavailable: root.model.unavailable
                    onOpenSettings: root.model.openSettings(1)
                    title: qsTr("Monitoramento de entrada (tecla)")
                    granted: root.model.canListen
                }
            }

            SettingsSection {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Dicionário")
                footer: qsTr("As palavras vão como contexto ao Soniox e corrigem a grafia no texto final.")

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TextField {
                        objectName: "newTermField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("Palavra ou nome")
                        text: root.model.newTerm
                        onTextEdited: root.model.newTerm = text
                        onAccepted: root.model.add()
                    }
                    SettingsButton {
                        objectName: "addTermButton"
                        text: qsTr("Adicionar")
                        enabled: root.model.canAdd
                        opacity: enabled ? 1 : 0.5
                        onClicked: root.model.add()
                    }
                }
                Repeater {
                    model: root.model.terms
                    delegate: RowLayout {
                        id: termRow
                        required property string modelData
                        Layout.fillWidth: true
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: termRow.modelData
                            font.pixelSize: 13
                            color: Theme.colors.textPrimary
                            elide: Text.ElideRight
                        }
                        ToolButton {
                            objectName: "remove:" + termRow.modelData
                            text: "−"
                            Accessible.name: qsTr("Remover %1").arg(termRow.modelData)
                            onClicked: root.model.remove(termRow.modelData)
                        }
                    }
                }
            }

            Item { implicitHeight: 12 }
        }
    }
}
