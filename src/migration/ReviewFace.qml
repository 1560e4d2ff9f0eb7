pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellumix.Style
import Vellumix.Migration

// The review: a header with "Aplicar", the sidebar of projects, the list of
// the selected one with its move menus and the cards of the undecided
// suggestions, and the preview of the selected project's sticky.
Item {
    id: root

    required property MigrationReviewViewModel model

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header.
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            Layout.leftMargin: 24
            Layout.rightMargin: 20
            spacing: 14

            Row {
                Layout.alignment: Qt.AlignVCenter
                Text {
                    id: headerTitle
                    textFormat: Text.PlainText
                    text: qsTr("Revisão da migração")
                    color: Theme.colors.textPrimary
                    font.pixelSize: Theme.title.pixelSize
                    font.weight: Theme.title.weight
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.baseline: headerTitle.baseline
                    text: " · " + qsTr("aparece uma vez só, antes de aplicar")
                    color: Theme.colors.textSecondary
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "headerError"
                textFormat: Text.PlainText
                visible: root.model.error.length > 0
                text: root.model.error
                color: Theme.colors.danger
                font.pixelSize: 12
            }
            Text {
                textFormat: Text.PlainText
                text: qsTr("Os stickies originais não mudam.")
                color: Theme.colors.textSecondary
                font.pixelSize: 13
            }
            MigrationPill {
                objectName: "applyButton"
                title: qsTr("Aplicar")
                pillHeight: 36
                enabled: !root.model.busy
                onClicked: root.model.apply()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.colors.border
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // Sidebar.
            Rectangle {
                Layout.preferredWidth: 260
                Layout.fillHeight: true
                color: Theme.colors.bgChrome

                Flickable {
                    id: sidebar
                    anchors.fill: parent
                    clip: true
                    contentHeight: side.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    Column {
                        id: side
                        width: sidebar.width
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 16
                        bottomPadding: 16
                        spacing: 2
                        readonly property real rowWidth: width - leftPadding - rightPadding

                        SectionLabel { text: qsTr("PROJETOS") }
                        Repeater {
                            model: root.model.existingItems
                            delegate: SideRow {
                                required property var modelData
                                objectName: "side:" + modelData.key
                                width: side.rowWidth
                                name: modelData.name
                                selected: modelData.selected
                                dot: SideRow.Dot.Filled
                                onClicked: root.model.select(modelData.key)
                            }
                        }
                        SectionLabel {
                            topPadding: 8
                            text: qsTr("SUGERIDOS")
                        }
                        Repeater {
                            model: root.model.newItems
                            delegate: SideRow {
                                required property var modelData
                                objectName: "side:" + modelData.key
                                width: side.rowWidth
                                name: modelData.name
                                suffix: " · " + qsTr("novo")
                                selected: modelData.selected
                                dot: SideRow.Dot.Ring
                                onClicked: root.model.select(modelData.key)
                            }
                        }
                        SideRow {
                            objectName: "side:__loose"
                            width: side.rowWidth
                            name: qsTr("Sem projeto")
                            nameColor: Theme.colors.textSecondary
                            selected: root.model.looseSelected
                            dot: SideRow.Dot.FaintRing
                            onClicked: root.model.select("__loose")
                        }
                    }
                }
            }

            // The list.
            Flickable {
                id: list
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: items.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: items
                    width: list.width
                    leftPadding: 24
                    rightPadding: 24
                    topPadding: 16
                    bottomPadding: 16
                    readonly property real innerWidth: width - leftPadding - rightPadding

                    Row {
                        objectName: "listHeading"
                        bottomPadding: 8
                        Text {
                            id: headingName
                            textFormat: Text.PlainText
                            text: root.model.headingName
                            color: Theme.colors.textPrimary
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.baseline: headingName.baseline
                            text: " · " + root.model.headingDetail
                            color: Theme.colors.textSecondary
                            font.pixelSize: 13
                        }
                    }
                    MotherRow {
                        visible: root.model.motherName.length > 0
                        width: items.innerWidth
                        name: root.model.motherName
                    }
                    Repeater {
                        model: root.model.rows
                        delegate: NoteRow {
                            required property var modelData
                            width: items.innerWidth
                            row: modelData
                            onMoveTo: (kind, value) => root.model.move(modelData.noteId, kind, value)
                        }
                    }
                    Text {
                        objectName: "emptyText"
                        textFormat: Text.PlainText
                        visible: root.model.showsEmpty
                        topPadding: 12
                        bottomPadding: 12
                        text: qsTr("Nenhum sticky aqui.")
                        color: Theme.colors.textSecondary
                        font.pixelSize: 13
                    }
                    Repeater {
                        model: root.model.cards
                        delegate: Item {
                            id: cardSlot
                            required property var modelData
                            width: items.innerWidth
                            implicitHeight: card.implicitHeight + 16
                            NewProjectCard {
                                id: card
                                objectName: "card:" + cardSlot.modelData.key
                                y: 16
                                width: parent.width
                                card: cardSlot.modelData
                                onAccept: root.model.accept(cardSlot.modelData.key)
                                onMerge: projectId => root.model.merge(cardSlot.modelData.key, projectId)
                                onLeaveLoose: root.model.leaveLoose(cardSlot.modelData.key)
                            }
                        }
                    }
                }
            }

            // The preview.
            Item {
                visible: root.model.showsPreview
                Layout.preferredWidth: 420
                Layout.fillHeight: true

                MigrationPreview {
                    objectName: "preview"
                    anchors.fill: parent
                    anchors.topMargin: 16
                    anchors.bottomMargin: 16
                    anchors.rightMargin: 20
                    color: root.model.previewPaper
                    ink: root.model.previewInk
                    blocks: root.model.previewBlocks
                }
            }
        }
    }
}
