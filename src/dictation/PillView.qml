pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Vellumix.Dictation
import Vellumix.Speech
import Vellumix.Style
import Vellumix.Ui

// The face of hold-a-key dictation, always dark: the bubble with the header,
// the words and the result's actions; the pill with the level meter, or the
// loader while finalising; the hands-free buttons; the receipt of text the
// assistant filed. Every rule comes from the model; this only lays out.
Item {
    id: view

    required property PillViewModel model
    readonly property var colors: model.colors
    readonly property real contentWidth: Math.min(model.maxContentWidth, width - 28)

    HoverHandler {
        onHoveredChanged: view.model.setHovering(hovered)
    }

    Column {
        id: stack
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: view.model.bubbleDetached ? 10 : 0
        Behavior on spacing {
            enabled: !Motion.reduceMotion
            NumberAnimation {
                duration: Motion.springMs(view.model.phaseResponse, view.model.phaseDamping)
                easing: Motion.spring(view.model.phaseResponse, view.model.phaseDamping)
            }
        }

        // The bubble: header, transcript, actions.
        PillPart {
            id: bubblePart
            anchors.horizontalCenter: parent.horizontalCenter
            model: view.model
            shown: view.model.bubbleShown
            travel: 0
            blurRadius: 4

            PillGlass {
                objectName: "pillBubble"
                implicitWidth: view.contentWidth + 28
                implicitHeight: bubbleColumn.implicitHeight + 20
                radius: 20

                Column {
                    id: bubbleColumn
                    x: 14
                    y: 10
                    width: view.contentWidth
                    spacing: 8

                    PillPart {
                        model: view.model
                        shown: view.model.headerText.length > 0

                        Item {
                            implicitWidth: view.contentWidth
                            implicitHeight: 18
                            Text {
                                objectName: "pillHeader"
                                textFormat: Text.PlainText
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, parent.width - (close.visible ? close.width + 8 : 0))
                                text: view.model.headerText
                                color: view.colors.textSecondary
                                font.pixelSize: 11
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Pressable {
                                id: close
                                objectName: "pillClose"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                visible: view.model.showsClose
                                implicitWidth: 18
                                implicitHeight: 18
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr("Fechar")
                                onClicked: view.model.close()
                                contentItem: Item {
                                    PillSymbol {
                                        anchors.centerIn: parent
                                        source: view.model.symbol("xmark")
                                        size: 9
                                        ink: view.colors.textSecondary
                                    }
                                }
                            }
                        }
                    }

                    PillPart {
                        model: view.model
                        shown: view.model.visibleText.length > 0

                        Item {
                            id: transcriptWindow
                            objectName: "pillTranscriptWindow"
                            implicitWidth: view.contentWidth
                            implicitHeight: view.model.transcriptWindowHeight
                            clip: true
                            layer.enabled: view.model.transcriptFades
                            layer.effect: OpacityMask { maskSource: fadeMask }

                            TranscriptView {
                                id: transcript
                                y: -view.model.transcriptOffset
                                display: view.model.visibleText
                                stable: view.model.transcriptStable
                                maxWidth: view.contentWidth
                                primaryColor: view.colors.textPrimary
                                secondaryColor: view.colors.textSecondary
                                onImplicitHeightChanged: view.model.setTranscriptHeight(implicitHeight)
                                Component.onCompleted: view.model.setTranscriptHeight(implicitHeight)
                            }
                        }
                    }

                    PillPart {
                        model: view.model
                        shown: view.model.showsActions

                        // Without "Copiar" the row still carries the
                        // result's countdown, with no height of its own.
                        Item {
                            implicitWidth: view.contentWidth
                            implicitHeight: view.model.showsCopy ? 28 : 0
                            LabelButton {
                                objectName: "pillCopy"
                                anchors.right: parent.right
                                visible: view.model.showsCopy
                                text: qsTr("Copiar")
                                ink: view.colors.textPrimary
                                fill: Qt.rgba(1, 1, 1, 0.18)
                                fillRadius: 8
                                inset: 14
                                weight: Font.Medium
                                onClicked: view.model.copy()
                            }
                        }
                    }
                }

                // The top edge of an overflowing transcript fades out.
                Item {
                    id: fadeMask
                    width: transcriptWindow.width
                    height: transcriptWindow.height
                    visible: false
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0; color: "transparent" }
                            GradientStop { position: Math.min(1, 4 / Math.max(1, fadeMask.height)); color: "transparent" }
                            GradientStop { position: Math.min(1, 20 / Math.max(1, fadeMask.height)); color: "black" }
                            GradientStop { position: 1; color: "black" }
                        }
                    }
                }
            }
        }

        // The pill row: the hands-free buttons around the pill.
        PillPart {
            anchors.horizontalCenter: parent.horizontalCenter
            model: view.model
            shown: view.model.pillRowShown
            travel: 0
            blurRadius: 0

            Row {
                spacing: 6

                PillPart {
                    anchors.verticalCenter: parent.verticalCenter
                    model: view.model
                    shown: view.model.locked

                    PillGlass {
                        objectName: "pillCancel"
                        implicitWidth: cancelButton.implicitWidth
                        implicitHeight: 30
                        radius: 15
                        LabelButton {
                            id: cancelButton
                            anchors.fill: parent
                            text: qsTr("Cancelar")
                            ink: view.colors.textPrimary
                            inset: 10
                            onClicked: view.model.cancel()
                        }
                    }
                }

                PillPart {
                    anchors.verticalCenter: parent.verticalCenter
                    model: view.model
                    shown: view.model.pillRowShown
                    travel: 0
                    blurRadius: 4

                    PillGlass {
                        objectName: "pillCapsule"
                        implicitWidth: pillContent.implicitWidth + 28
                        implicitHeight: 36
                        radius: 20
                        Behavior on implicitWidth {
                            enabled: !Motion.reduceMotion
                            NumberAnimation {
                                duration: Motion.springMs(view.model.phaseResponse, view.model.phaseDamping)
                                easing: Motion.spring(view.model.phaseResponse, view.model.phaseDamping)
                            }
                        }

                        Row {
                            id: pillContent
                            anchors.centerIn: parent
                            height: 16
                            spacing: 8

                            LoaderBars {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: view.model.finalizing
                                model: view.model
                            }
                            Text {
                                id: finalizingLabel
                                objectName: "pillFinalizing"
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                visible: view.model.finalizing
                                text: view.model.finalizingText
                                color: view.colors.textSecondary
                                font.pixelSize: 11
                                Behavior on text {
                                    enabled: !Motion.reduceMotion
                                    SequentialAnimation {
                                        NumberAnimation { target: finalizingLabel; property: "opacity"; to: 0; duration: view.model.closeMs / 2 }
                                        PropertyAction {}
                                        NumberAnimation { target: finalizingLabel; property: "opacity"; to: 1; duration: view.model.closeMs / 2 }
                                    }
                                }
                            }
                            PillSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: view.model.recording && view.model.locked
                                source: view.model.symbol("lock")
                                ink: view.colors.textPrimary
                                Accessible.role: Accessible.Graphic
                                Accessible.name: qsTr("Mãos livres")
                            }
                            Text {
                                objectName: "pillClock"
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                visible: view.model.recording && view.model.locked
                                text: view.model.handsFreeText
                                color: view.colors.textSecondary
                                font.pixelSize: 12
                                Accessible.ignored: true
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: view.model.recording
                                width: 6
                                height: 6
                                radius: 3
                                color: view.colors.danger
                                Accessible.role: Accessible.Indicator
                                Accessible.name: qsTr("Gravando")
                            }
                            WaveformView {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: view.model.recording
                                width: view.model.meterWidth
                                height: 16
                                level: view.model.level
                            }
                        }
                    }
                }

                PillPart {
                    anchors.verticalCenter: parent.verticalCenter
                    model: view.model
                    shown: view.model.locked

                    PillGlass {
                        objectName: "pillCommit"
                        implicitWidth: commitButton.implicitWidth
                        implicitHeight: 30
                        radius: 15
                        LabelButton {
                            id: commitButton
                            anchors.fill: parent
                            //: Hands-free dictation: paste now
                            text: qsTr("OK")
                            ink: view.colors.onInk
                            fill: view.colors.ink
                            inset: 12
                            weight: Font.Bold
                            onClicked: view.model.commit()
                        }
                    }
                }
            }
        }

        // The receipt of text the assistant filed.
        PillPart {
            anchors.horizontalCenter: parent.horizontalCenter
            model: view.model
            shown: view.model.receiptShown
            travel: 0
            blurRadius: 4

            PillGlass {
                objectName: "pillReceipt"
                implicitWidth: receiptRow.implicitWidth + 14 + view.model.receiptTrailing
                implicitHeight: 40
                radius: 20
                Accessible.role: Accessible.Grouping
                Accessible.name: receiptText.text

                Row {
                    id: receiptRow
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: view.model.accent
                        Accessible.ignored: true
                    }
                    Text {
                        id: receiptText
                        objectName: "pillReceiptText"
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, view.width - 220)
                        text: view.model.receiptText
                        color: view.colors.textPrimary
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    LabelButton {
                        objectName: "pillOpen"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: view.model.showsOpen
                        text: qsTr("Abrir")
                        ink: view.colors.textPrimary
                        fill: Qt.rgba(1, 1, 1, 0.12)
                        onClicked: view.model.open()
                    }
                    LabelButton {
                        objectName: "pillUndo"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: view.model.showsUndo
                        text: qsTr("Desfazer")
                        ink: view.colors.textPrimary
                        onClicked: view.model.undo()
                    }
                }
            }
        }
    }
}
