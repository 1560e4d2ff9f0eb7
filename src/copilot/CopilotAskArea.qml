import QtQuick
import QtQuick.Templates as T
import Vellumix.Copilot
import Vellumix.Style
import Vellumix.Ui

// The ask area: the question field (Return sends, Ctrl+Return asks for
// help now), the model, the two toggles, the speak button and send.
Column {
    id: root

    required property CopilotViewModel view

    spacing: 10

    T.TextField {
        id: field
        objectName: "copilotAsk"
        width: root.width
        implicitHeight: 22
        padding: 0
        text: root.view.question
        placeholderText: qsTr("Pergunte sobre a tela ou a conversa, ou ⌃↵ para Ajudar agora")
        placeholderTextColor: Theme.colors.textSecondary
        color: Theme.colors.textPrimary
        selectionColor: Theme.colors.selection
        font.pixelSize: 14
        Accessible.name: qsTr("Pergunte ao copiloto")
        onTextEdited: root.view.question = text
        onPressed: root.view.fieldPressed()
        onActiveFocusChanged: {
            if (!activeFocus) {
                root.view.fieldLeft();
            }
        }
        Keys.onReturnPressed: event => root.returnPressed(event)
        Keys.onEnterPressed: event => root.returnPressed(event)

        Text {
            textFormat: Text.PlainText
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: field.text.length === 0
            text: field.placeholderText
            color: field.placeholderTextColor
            font: field.font
            elide: Text.ElideRight
        }
    }

    function returnPressed(event) {
        event.accepted = true;
        if (event.modifiers & Qt.ControlModifier) {
            root.view.assist();
        } else {
            root.view.send();
        }
    }

    Row {
        id: chips
        width: root.width
        spacing: 6

        Rectangle {
            id: modelChip
            anchors.verticalCenter: parent.verticalCenter
            width: modelText.implicitWidth + 20
            height: 26
            radius: 13
            color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.08)
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Modelo do copiloto: ") + root.view.modelLabel
            Text {
                id: modelText
                anchors.centerIn: parent
                text: root.view.modelLabel
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
        CopilotToggleChip {
            id: seeScreen
            objectName: "copilotSeeScreen"
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("Ver a tela ao perguntar")
            symbol: "display"
            on: root.view.seeScreen
            strongOutline: root.view.increasedContrast
            onClicked: root.view.toggleSeeScreen()
        }
        CopilotToggleChip {
            id: hearsMac
            objectName: "copilotHearsMac"
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("Som do computador")
            symbol: "speaker.wave.2"
            on: root.view.hearsMac
            enabled: root.view.hearsMacEnabled
            strongOutline: root.view.increasedContrast
            onClicked: root.view.toggleHearsMac()
        }
        Item {
            height: 1
            width: Math.max(0, chips.width - modelChip.width - seeScreen.width - hearsMac.width
                            - (speak.visible ? speak.width + 6 : 0) - send.width - 6 * 4)
        }
        Item {
            id: speak
            visible: root.view.hasVoice
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            HoverHandler { id: speakHover }
            T.ToolTip.visible: speakHover.hovered && !root.view.speakEnabled
            T.ToolTip.text: qsTr("O microfone está com o copiloto.")
            T.ToolTip.delay: 300
            Pressable {
                objectName: "copilotSpeak"
                anchors.fill: parent
                enabled: root.view.speakEnabled
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Falar")
                Accessible.description: root.view.speakEnabled ? qsTr("Segure para falar a pergunta")
                                                               : qsTr("O microfone está com o copiloto.")
                onPressed: root.view.pressSpeak()
                onReleased: root.view.releaseSpeak()
                onCanceled: root.view.releaseSpeak()
                background: Rectangle {
                    radius: width / 2
                    color: !root.view.speakEnabled ? "transparent"
                        : root.view.holding ? Theme.colors.ink
                        : Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.08)
                    border.width: root.view.speakEnabled ? 0 : 0.5
                    border.color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g,
                                          Theme.colors.textPrimary.b, root.view.increasedContrast ? 0.3 : 0.14)
                }
                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: "mic"
                        size: 13
                        ink: !root.view.speakEnabled ? Theme.colors.textTertiary
                            : root.view.holding ? Theme.colors.onInk : Theme.colors.textPrimary
                    }
                }
            }
        }
        CopilotRoundButton {
            id: send
            objectName: "copilotSend"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.up"
            inked: true
            enabled: root.view.sendEnabled
            strongOutline: root.view.increasedContrast
            Accessible.name: qsTr("Enviar")
            onClicked: root.view.send()
        }
    }
}
