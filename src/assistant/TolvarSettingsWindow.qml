pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Vellumix.Style
import Vellumix.Assistant

// The assistant settings: the executor and its activation on this computer,
// the models of each use, the migration's entry, the copilot's hot keys
// (when the application has a copilot) and the executor's MCP servers. Everything shown comes from the view; closing only hides it.
Window {
    id: root

    required property TolvarSettingsView model

    color: Theme.colors.bg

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
                objectName: "executorSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Executor")

                LabeledRow {
                    title: qsTr("Estado")
                    Rectangle {
                        objectName: "stateDot"
                        implicitWidth: 7
                        implicitHeight: 7
                        radius: 3.5
                        color: root.model.online ? Theme.colors.success : Theme.colors.textSecondary
                        opacity: root.model.online ? 1 : 0.5
                    }
                    Text {
                        objectName: "stateText"
                        textFormat: Text.PlainText
                        text: root.model.stateText
                        font.pixelSize: 13
                        color: Theme.colors.textPrimary
                    }
                }
                LabeledRow {
                    objectName: "versionRow"
                    visible: root.model.showsVersion
                    title: qsTr("Versão")
                    Text {
                        textFormat: Text.PlainText
                        text: root.model.version
                        font.pixelSize: 13
                        color: Theme.colors.textPrimary
                    }
                }
                LabeledRow {
                    objectName: "projectsRow"
                    visible: root.model.showsProjects
                    title: qsTr("Projetos")
                    Text {
                        textFormat: Text.PlainText
                        Layout.maximumWidth: 280
                        text: root.model.projects
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: Theme.colors.textPrimary
                    }
                }
                ActivationPanel {
                    objectName: "activationRow"
                    visible: root.model.activationRow !== TolvarSettingsView.None
                    view: root.model
                }
            }

            SettingsSection {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Na nuvem")
                footer: qsTr("A migração roda em Batch, pela metade do preço; o resto roda na hora. Vale a partir da próxima execução.")

                Repeater {
                    model: root.model.cloudChoices
                    delegate: ChoiceRow {
                        required property var modelData
                        required property int index
                        view: root.model
                        route: index
                        choice: modelData
                    }
                }
            }

            SettingsSection {
                Layout.leftMargin: 20
                Layout.rightMargin: 20

                LabeledRow {
                    title: qsTr("Organizar os stickies em projetos")
                    subtitle: qsTr("Uma vez: o Tolvar sugere o projeto de cada sticky e você revisa antes de aplicar.")
                    SettingsButton {
                        objectName: "organizeButton"
                        text: qsTr("Organizar com o Tolvar…")
                        onClicked: root.model.organize()
                    }
                }
            }

            SettingsSection {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Claude Code")
                footer: qsTr("Vale a partir da próxima sessão; a que está rodando continua como estava.")

                ChoiceRow {
                    view: root.model
                    route: root.model.tasksRoute
                    choice: root.model.tasksChoice
                }
            }

            // Once, when the application has a copilot.
            Repeater {
                model: root.model.hotKeys ? 1 : 0
                delegate: RecorderSection {
                    objectName: "hotKeysSection"
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    recorders: root.model.hotKeys
                }
            }

            SettingsSection {
                objectName: "mcpSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("MCP")
                footer: qsTr("Só os servidores do escopo do usuário (~/.claude.json). O MCP do Tolvar fica sempre ligado.")

                Repeater {
                    model: root.model.mcpRows
                    delegate: LabeledRow {
                        id: server
                        required property string name
                        required property bool on
                        required property string detail
                        objectName: "server:" + name
                        title: name
                        subtitle: detail
                        titleColor: on ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        SettingsSwitch {
                            objectName: "switch:" + server.name
                            Accessible.name: server.name
                            checked: server.on
                            onToggled: {
                                root.model.switchServer(server.name, checked);
                                checked = Qt.binding(() => server.on);
                            }
                        }
                    }
                }
                Text {
                    objectName: "mcpEmpty"
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    visible: !root.model.hasMcpRows
                    text: root.model.mcpEmptyText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: Theme.colors.textSecondary
                }
            }

            Item { implicitHeight: 8 }
        }
    }
}
