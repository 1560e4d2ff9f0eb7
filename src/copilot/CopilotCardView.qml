pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Copilot
import Vellumix.Style

// One card of the panel: its kind and moment, its text and the stickies it
// names, the transcript around it when opened, and its small actions.
Rectangle {
    id: card

    required property CopilotViewModel view
    required property string cardId
    required property string text
    required property string kindLabel
    required property color kindColor
    required property string time
    required property bool hasTime
    required property bool task
    required property bool canTask
    required property var refs
    required property bool excerptOpen
    required property var excerpt

    implicitHeight: column.implicitHeight + 24
    radius: 16
    antialiasing: true
    color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.06)

    Column {
        id: column
        x: 14
        y: 12
        width: card.width - 28
        spacing: 6

        Row {
            spacing: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: card.kindLabel + " " + card.time
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: card.kindColor
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: card.kindLabel
                color: Theme.colors.textSecondary
                font.pixelSize: 11
                font.bold: true
                font.letterSpacing: 0.66
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                visible: card.hasTime
                text: card.time
                color: Theme.colors.textSecondary
                font.pixelSize: 11
                font.weight: Font.Medium
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                visible: card.task
                text: qsTr("Vira tarefa")
                color: Theme.colors.textSecondary
                font.pixelSize: 11
                font.weight: Font.Medium
            }
        }

        Flow {
            width: parent.width
            spacing: 6
            TextEdit {
                width: Math.min(implicitWidth, parent.width)
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: card.text
                color: Theme.colors.textPrimary
                selectionColor: Theme.colors.selection
                font.pixelSize: 15
            }
            Repeater {
                model: card.refs
                Rectangle {
                    required property var modelData
                    width: refTitle.implicitWidth + 16
                    height: refTitle.implicitHeight + 2
                    radius: 6
                    color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b,
                                   0.08)
                    Text {
                        id: refTitle
                        anchors.centerIn: parent
                        text: parent.modelData.title
                        textFormat: Text.PlainText
                        color: Theme.colors.textSecondary
                        font.pixelSize: 12
                    }
                }
            }
        }

        Rectangle {
            objectName: "copilotExcerpt"
            visible: card.excerptOpen
            width: parent.width
            height: excerptRows.implicitHeight + 20
            radius: 10
            color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.05)
            Column {
                id: excerptRows
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 4
                Repeater {
                    model: card.excerpt
                    Row {
                        id: excerptRow
                        required property var modelData
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            text: excerptRow.modelData.time
                            color: Theme.colors.textSecondary
                            font.pixelSize: 13
                        }
                        Text {
                            width: excerptRows.width - x
                            wrapMode: Text.Wrap
                            textFormat: Text.StyledText
                            text: excerptRow.modelData.line
                            color: Theme.colors.textPrimary
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }

        Row {
            spacing: 4
            CopilotCapsule {
                objectName: "copilotCardExcerpt"
                visible: card.hasTime
                title: card.excerptOpen ? qsTr("Esconder trecho") : qsTr("Ver trecho")
                strongOutline: card.view.increasedContrast
                onClicked: card.view.toggleExcerpt(card.cardId)
            }
            CopilotCapsule {
                objectName: "copilotCardOpen"
                visible: card.refs.length > 0
                title: qsTr("Abrir")
                onClicked: card.view.openCard(card.cardId)
            }
            CopilotCapsule {
                objectName: "copilotCardCopy"
                title: qsTr("Copiar")
                onClicked: card.view.copyCard(card.cardId)
            }
            CopilotCapsule {
                objectName: "copilotCardTask"
                visible: card.canTask
                title: card.task ? qsTr("Não virar tarefa") : qsTr("Virar tarefa")
                onClicked: card.view.toggleTask(card.cardId)
            }
        }
    }
}
