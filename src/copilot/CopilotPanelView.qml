pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Copilot
import Vellumix.Style
import Vellumix.Ui

// The copilot's panel under the pill: actions, the unsaved end, the notice,
// the streamed answer, the cards, the ask area and the consent reminder.
Column {
    id: root

    required property CopilotViewModel view
    readonly property real inner: width - 28
    // The height the window leaves the panel; the cards give up what the
    // rest of the panel takes, so the panel always ends inside the window.
    property real maxHeight: Infinity
    readonly property real othersHeight: {
        let height = topPadding + bottomPadding
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child !== cards && child.visible) {
                height += child.height + spacing
            }
        }
        return height
    }
    readonly property color faint: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g,
                                           Theme.colors.textPrimary.b, 0.07)

    width: 820
    padding: 14
    spacing: 12

    // Help now.
    Row {
        objectName: "copilotActions"
        leftPadding: 6
        rightPadding: 6
        topPadding: 4
        bottomPadding: 4
        spacing: 6
        enabled: root.view.actionsEnabled

        Repeater {
            model: [
                { action: "assist", title: qsTr("✦ Ajudar agora") },
                { action: "say", title: qsTr("O que eu digo?") },
                { action: "questions", title: qsTr("Perguntas para fazer") },
                { action: "recap", title: qsTr("Resumo até agora") }
            ]
            Row {
                id: actionItem
                required property var modelData
                required property int index
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    visible: actionItem.index > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: "·"
                    color: Theme.colors.textSecondary
                    font.pixelSize: 14
                }
                CopilotCapsule {
                    objectName: "copilotAction_" + actionItem.modelData.action
                    title: actionItem.modelData.title
                    bare: actionItem.index > 0
                    fillOpacity: 0.1
                    implicitHeight: 32
                    inset: 12
                    pixelSize: 14
                    strongOutline: root.view.increasedContrast
                    onClicked: root.view.act(actionItem.modelData.action)
                }
            }
        }
    }

    // An end the service did not save.
    Rectangle {
        objectName: "copilotUnsaved"
        visible: root.view.showsUnsaved
        width: root.inner
        height: Math.max(40, unsavedRow.implicitHeight + 14)
        radius: 20
        color: root.faint
        Row {
            id: unsavedRow
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 21
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: Theme.colors.danger
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: unsavedRow.width - 17 - unsavedButtons.width - 20
                text: root.view.unsavedSummary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.colors.textPrimary
                font.pixelSize: 13
            }
            Row {
                id: unsavedButtons
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                CopilotCapsule {
                    objectName: "copilotRetry"
                    title: root.view.isFiling ? qsTr("Salvando…") : qsTr("Tentar de novo")
                    enabled: !root.view.isFiling
                    strongOutline: root.view.increasedContrast
                    onClicked: root.view.retryEnd()
                }
                CopilotCapsule {
                    objectName: "copilotCopyTranscript"
                    title: qsTr("Copiar transcrição")
                    onClicked: root.view.copyTranscript()
                }
                CopilotCapsule {
                    title: qsTr("Abrir")
                    onClicked: root.view.openUnsaved()
                }
                CopilotCapsule {
                    objectName: "copilotDiscard"
                    title: qsTr("Descartar")
                    onClicked: root.view.discardReceipt()
                }
            }
        }
    }

    // The notice.
    Rectangle {
        objectName: "copilotNotice"
        visible: root.view.notice.length > 0
        width: root.inner
        height: Math.max(40, noticeText.implicitHeight + 14)
        radius: 20
        color: root.faint
        Accessible.role: Accessible.StaticText
        Accessible.name: root.view.notice
        SymbolIcon {
            id: noticeIcon
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            symbol: "exclamationmark.triangle.fill"
            size: 12
            ink: root.view.warning
        }
        Text {
            id: noticeText
            anchors.left: noticeIcon.right
            anchors.leftMargin: 10
            anchors.right: noticeClose.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.view.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.textPrimary
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Pressable {
            id: noticeClose
            objectName: "copilotNoticeClose"
            anchors.right: parent.right
            anchors.rightMargin: 7
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 26
            implicitHeight: 26
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Fechar")
            onClicked: root.view.closeNotice()
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "xmark"
                    size: 11
                    ink: Theme.colors.textPrimary
                }
            }
        }
    }

    // The answer.
    Rectangle {
        objectName: "copilotAnswer"
        visible: root.view.showsAnswer
        width: root.inner
        height: answerRow.implicitHeight + 24
        radius: 16
        color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.06)
        Row {
            id: answerRow
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 8
            Item {
                width: 7
                height: 14
                Rectangle {
                    y: 7
                    width: 7
                    height: 7
                    radius: 3.5
                    color: root.view.accent
                }
            }
            Text {
                textFormat: Text.PlainText
                visible: root.view.answer.length === 0
                text: qsTr("Pensando…")
                color: Theme.colors.textSecondary
                font.pixelSize: 15
            }
            CopilotFadingScroll {
                visible: root.view.answer.length > 0
                width: answerRow.width - 15
                maxHeight: 220
                CopilotAnswerView {
                    width: parent.width
                    view: root.view
                }
            }
        }
    }

    // The cards.
    CopilotFadingScroll {
        id: cards
        objectName: "copilotCards"
        visible: root.view.hasCards
        width: root.inner
        maxHeight: Math.min(380, Math.max(96, root.maxHeight - root.othersHeight))
        Column {
            width: parent.width
            spacing: 8
            add: Transition {
                enabled: !Motion.reduceMotion
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.springMs(0.34, 0.88) }
            }
            move: Transition {
                enabled: !Motion.reduceMotion
                Spring { properties: "y"; response: 0.34; damping: 0.88 }
            }
            Repeater {
                model: root.view.cards
                CopilotCardView {
                    width: root.inner
                    view: root.view
                }
            }
        }
    }

    // The ask area.
    Rectangle {
        width: root.inner
        height: ask.implicitHeight + 20
        radius: 16
        color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.06)
        border.width: 0.5
        border.color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.12)
        CopilotAskArea {
            id: ask
            x: 14
            y: 10
            width: parent.width - 24
            view: root.view
        }
    }

    Text {
        textFormat: Text.PlainText
        leftPadding: 6
        rightPadding: 6
        text: qsTr("Grave só com autorização de quem participa.")
        color: Theme.colors.textSecondary
        font.pixelSize: 12
    }
}
