pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vellumix.Assistant
import Vellumix.Style
import Vellumix.Ui

// What the send-to-Claude popover shows for one sticky: the executor's state,
// the requests waiting on the owner, the destination, what Claude may do and
// receives, the send button and the tasks already with Claude.
Item {
    id: root

    required property SendToClaudeSheet sheet

    // One fixed line of what Claude may do.
    component Permission: Row {
        id: permission
        property string symbol
        property string line
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: permission.symbol
            ink: Theme.colors.textPrimary
            size: 12
        }
        Text {
            textFormat: Text.PlainText
            text: permission.line
            font.pixelSize: 13
            color: Theme.colors.textPrimary
        }
    }

    objectName: "sendToClaudeSheet"
    implicitWidth: 380
    implicitHeight: column.implicitHeight + 40
    focus: true
    Keys.onReturnPressed: root.sheet.send()
    Keys.onEnterPressed: root.sheet.send()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.colors.surfaceRaised
        border.color: Theme.colors.border
        border.width: 1
    }

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 16

        // The badge, the title and the executor's state.
        Item {
            width: parent.width
            height: Math.max(32, titles.implicitHeight)
            Rectangle {
                id: badge
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 14
                color: Theme.colors.ink
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "C"
                    font.family: "monospace"
                    font.pixelSize: 13
                    font.bold: true
                    color: Theme.colors.onInk
                }
            }
            Column {
                id: titles
                anchors.left: badge.right
                anchors.leftMargin: 10
                anchors.right: stateArea.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: "Claude"
                    font.pixelSize: Theme.headline.pixelSize
                    font.weight: Theme.headline.weight
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: qsTr("pelo executor do Tolvar neste Mac")
                    font.pixelSize: 12
                    color: Theme.colors.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            Item {
                id: stateArea
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: root.sheet.loading ? spinner.width : statusRow.implicitWidth
                height: Math.max(spinner.height, statusRow.implicitHeight)
                Spinner {
                    id: spinner
                    objectName: "sheetLoading"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.sheet.loading
                    running: root.sheet.loading
                }
                Row {
                    id: statusRow
                    objectName: "sheetStatus"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.sheet.loading
                    spacing: 5
                    readonly property color tint: root.sheet.connected ? Theme.colors.success : Theme.colors.textSecondary
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: root.sheet.connected ? statusRow.tint : "transparent"
                        border.color: statusRow.tint
                        border.width: 1.5
                    }
                    Text {
                        objectName: "sheetStatusLabel"
                        textFormat: Text.PlainText
                        text: root.sheet.statusLabel
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: statusRow.tint
                    }
                }
            }
        }

        // The assistant's requests on this sticky.
        Column {
            objectName: "sheetApprovals"
            width: parent.width
            visible: root.sheet.hasApprovals
            spacing: 8
            SectionLabel { text: qsTr("Esperando você") }
            Repeater {
                model: root.sheet.approvals
                delegate: Item {
                    id: approvalRow
                    required property string key
                    required property string title
                    width: column.width
                    height: Math.max(requestText.implicitHeight, button.implicitHeight)
                    Text {
                        id: requestText
                        textFormat: Text.PlainText
                        anchors.left: parent.left
                        anchors.right: button.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: approvalRow.title
                        font.pixelSize: 13
                        color: Theme.colors.textPrimary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    ApprovalButton {
                        id: button
                        objectName: "approve:" + approvalRow.key
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        requestText: approvalRow.title
                        implicitHeight: 26
                        onClicked: root.sheet.approve(approvalRow.key)
                    }
                }
            }
        }

        // Where the tasks go.
        Column {
            width: parent.width
            visible: root.sheet.hasPlan
            spacing: 6
            SectionLabel { text: qsTr("Para onde") }
            PopUpButton {
                objectName: "sheetDestination"
                width: parent.width
                Accessible.name: qsTr("Para onde")
                model: root.sheet.destinationLabels
                currentIndex: root.sheet.chosenIndex
                enabled: root.sheet.hasDestinations
                onActivated: index => {
                    root.sheet.pick(index);
                    currentIndex = Qt.binding(() => root.sheet.chosenIndex);
                }
            }
            Text {
                objectName: "sheetNoProjects"
                textFormat: Text.PlainText
                width: parent.width
                visible: root.sheet.showsNoProjects
                text: qsTr("Nenhum projeto ainda. Os projetos vêm do projects.yaml do executor.")
                font.pixelSize: 12
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
        }

        // What Claude may do: statements, not settings.
        Column {
            width: parent.width
            visible: root.sheet.hasPlan
            spacing: 6
            SectionLabel { text: qsTr("O que o Claude pode fazer") }
            Permission { symbol: "checkmark"; line: qsTr("Ler este sticky") }
            Permission { symbol: "checkmark"; line: qsTr("Editar o código do projeto") }
            Permission { symbol: "lock.fill"; line: qsTr("Publicar só depois que eu aprovar") }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: qsTr("Sempre ligado. Mudar o que está no ar é decisão sua.")
                font.pixelSize: 12
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
        }

        // What Claude receives.
        Column {
            width: parent.width
            visible: root.sheet.hasPlan
            spacing: 6
            SectionLabel { text: qsTr("O Claude vai receber") }
            Text {
                objectName: "sheetReceive"
                textFormat: Text.PlainText
                text: root.sheet.receiveText
                font.pixelSize: 13
                color: Theme.colors.textPrimary
            }
        }

        Column {
            width: parent.width
            visible: root.sheet.hasPlan
            spacing: 6
            PillButton {
                objectName: "sheetSend"
                width: parent.width
                implicitHeight: 36
                text: qsTr("Mandar")
                symbol: "paperplane.fill"
                enabled: root.sheet.canSend
                onClicked: root.sheet.send()
            }
            Text {
                objectName: "sheetNote"
                textFormat: Text.PlainText
                width: parent.width
                visible: text.length > 0
                text: root.sheet.failure.length > 0 ? root.sheet.failure : root.sheet.sendNote
                font.pixelSize: 12
                color: root.sheet.failure.length > 0 ? Theme.colors.danger : Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
        }

        // The tasks already with Claude.
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.colors.border
            visible: root.sheet.hasPlan && root.sheet.hasDelegated
        }
        Column {
            objectName: "sheetDelegated"
            width: parent.width
            visible: root.sheet.hasPlan && root.sheet.hasDelegated
            spacing: 8
            SectionLabel { text: qsTr("Com o Claude") }
            Repeater {
                model: root.sheet.delegated
                delegate: Item {
                    id: delegatedRow
                    required property string key
                    required property string title
                    required property string detail
                    required property bool active
                    required property string help
                    width: column.width
                    height: Math.max(texts.implicitHeight, resumeButton.implicitHeight)
                    Column {
                        id: texts
                        anchors.left: parent.left
                        anchors.right: resumeButton.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: delegatedRow.title
                            font.pixelSize: 13
                            color: Theme.colors.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: delegatedRow.detail
                            font.pixelSize: 11
                            color: Theme.colors.textSecondary
                            elide: Text.ElideRight
                        }
                    }
                    PillButton {
                        id: resumeButton
                        objectName: "resume:" + delegatedRow.key
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        primary: false
                        implicitHeight: 26
                        text: qsTr("Abrir no app Claude")
                        tip: delegatedRow.help
                        enabled: delegatedRow.active
                        onClicked: root.sheet.resume(delegatedRow.key)
                    }
                }
            }
        }
    }
}
