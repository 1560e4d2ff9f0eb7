pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vellumix.Copilot
import Vellumix.Style
import Vellumix.Ui

// The copilot's pill: the controls of a conversation (live dot, show/hide,
// pause/continue, stop or close), "Escrevendo o sticky…", or the ready
// receipt with "Abrir" and "Fechar". Every rule is the view model's.
Item {
    id: root

    required property CopilotViewModel view

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 48

    HoverHandler {
        onHoveredChanged: root.view.hover(hovered)
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        // The live dot.
        Item {
            objectName: "copilotLiveDot"
            visible: root.view.liveDot && root.view.pillKind === CopilotViewModel.Controls
            width: 22
            height: 36
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Ouvindo")
            Rectangle {
                anchors.centerIn: parent
                width: 7
                height: 7
                radius: 3.5
                color: Theme.colors.danger
                SequentialAnimation on opacity {
                    running: !Motion.reduceMotion && root.view.liveDot
                    loops: Animation.Infinite
                    NumberAnimation { from: 1; to: 0.35; duration: 1100; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 0.35; to: 1; duration: 1100; easing.type: Easing.InOutQuad }
                }
            }
        }

        // Show or hide the panel.
        Pressable {
            id: hideButton
            objectName: "copilotHide"
            visible: root.view.pillKind === CopilotViewModel.Controls && root.view.showsHide
            leftPadding: 14
            rightPadding: 14
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: 36
            Accessible.role: Accessible.Button
            Accessible.name: root.view.collapsed ? qsTr("Mostrar o painel do copiloto")
                                                 : qsTr("Esconder o painel do copiloto")
            onClicked: root.view.toggleCollapsed()
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.08)
            }
            contentItem: Row {
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.down"
                    size: 10
                    ink: Theme.colors.textPrimary
                    rotation: root.view.collapsed ? 180 : 0
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.view.collapsed ? qsTr("Mostrar") : qsTr("Esconder")
                    color: Theme.colors.textPrimary
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
        }

        CopilotRoundButton {
            objectName: "copilotPause"
            visible: root.view.pillKind === CopilotViewModel.Controls && root.view.showsPause
            diameter: 36
            symbolSize: 12
            symbol: root.view.isPaused ? "play.fill" : "pause.fill"
            tip: root.view.isPaused ? qsTr("Continuar a ouvir")
                                       : qsTr("Pausar: o Tolvar para de ouvir até você continuar")
            Accessible.name: root.view.isPaused ? qsTr("Continuar") : qsTr("Pausar")
            onClicked: root.view.togglePause()
        }

        // Stop (a rounded square) or close (a cross).
        Pressable {
            objectName: "copilotStop"
            visible: root.view.pillKind === CopilotViewModel.Controls
            implicitWidth: 36
            implicitHeight: 36
            tip: root.view.endStops ? qsTr("Parar e arquivar a conversa") : qsTr("Fechar")
            Accessible.role: Accessible.Button
            Accessible.name: root.view.endStops ? qsTr("Parar") : qsTr("Fechar")
            onClicked: root.view.stop()
            background: Rectangle {
                radius: width / 2
                color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.08)
            }
            contentItem: Item {
                Rectangle {
                    anchors.centerIn: parent
                    visible: root.view.endStops
                    width: 11
                    height: 11
                    radius: 2
                    color: Theme.colors.textPrimary
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: !root.view.endStops
                    symbol: "xmark"
                    size: 12
                    ink: Theme.colors.textPrimary
                }
            }
        }

        // Writing the conversation's sticky.
        Row {
            objectName: "copilotWriting"
            visible: root.view.pillKind === CopilotViewModel.Writing
            spacing: 8
            leftPadding: 12
            rightPadding: 12
            height: 36
            Accessible.role: Accessible.StaticText
            Accessible.name: writingText.text
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                running: parent.visible
            }
            Text {
                id: writingText
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Escrevendo o sticky…")
                color: Theme.colors.textPrimary
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }

        // The sticky is ready.
        Row {
            objectName: "copilotReady"
            visible: root.view.pillKind === CopilotViewModel.Ready
            spacing: 6
            height: 36
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                leftPadding: 12
                rightPadding: 4
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: root.view.accent
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Sticky pronto")
                    color: Theme.colors.textPrimary
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "·"
                    color: Theme.colors.textSecondary
                    font.pixelSize: 13
                }
                Text {
                    id: summary
                    objectName: "copilotReadySummary"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 420)
                    text: root.view.readySummary
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.textPrimary
                    font.pixelSize: 13
                    HoverHandler { id: summaryHover }
                    T.ToolTip.visible: summaryHover.hovered && summary.truncated
                    T.ToolTip.text: root.view.readySummary
                    T.ToolTip.delay: 600
                }
            }
            CopilotCapsule {
                objectName: "copilotReadyOpen"
                anchors.verticalCenter: parent.verticalCenter
                title: qsTr("Abrir")
                implicitHeight: 36
                inset: 14
                pixelSize: 13
                onClicked: root.view.openReady()
            }
            CopilotCapsule {
                objectName: "copilotReadyClose"
                anchors.verticalCenter: parent.verticalCenter
                title: qsTr("Fechar")
                implicitHeight: 36
                inset: 14
                pixelSize: 13
                onClicked: root.view.closeReceipt()
            }
        }
    }
}
