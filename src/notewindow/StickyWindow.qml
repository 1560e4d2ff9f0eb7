import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vellumix.NoteWindow

// One sticky on the desktop: the paper inside the window's transparent
// margins, its shadow, the editor page and the outlines, all under the
// stage's scale, rotation and fade. The controller decides; this only lays out.
Window {
    id: root

    property NoteWindowController controller: null
    property bool darkAppearance: false

    readonly property real marginLeft: 16
    readonly property real marginTop: 10
    readonly property real marginBottom: 24
    readonly property real barHeight: 32
    readonly property real corner: 10
    readonly property int morphMs: controller ? controller.pillMorphMs : 0

    color: "transparent"
    title: qsTr("Nota")

    // Holds the keyboard while the page must not have it (the undo pill), so
    // that no key reaches the page meanwhile.
    Item {
        objectName: "keySink"
        activeFocusOnTab: false
    }

    Item {
        id: stage
        objectName: "stage"
        anchors.fill: parent
        visible: root.controller !== null
        opacity: root.controller ? root.controller.stage.opacity : 1

        readonly property real pivotX: root.marginLeft + paper.width / 2
        readonly property real pivotY: root.marginTop + paper.height / 2

        transform: [
            Scale {
                origin.x: stage.pivotX
                origin.y: stage.pivotY
                xScale: root.controller ? root.controller.stage.scale : 1
                yScale: xScale
            },
            Rotation {
                origin.x: stage.pivotX
                origin.y: stage.pivotY
                angle: root.controller ? root.controller.stage.rotation : 0
            }
        ]

        RectangularGlow {
            anchors.fill: paper
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            glowRadius: 6
            spread: 0.1
            cornerRadius: root.corner + glowRadius
            color: "black"
            opacity: root.controller && root.controller.state.deleted ? 0 : 0.17
        }

        Rectangle {
            id: paper
            objectName: "paper"
            x: root.marginLeft
            y: root.marginTop
            width: root.width - root.marginLeft * 2
            height: root.height - root.marginTop - root.marginBottom
            radius: root.controller && root.controller.state.deleted ? 20 : root.corner
            color: !root.controller ? "#FFE680" : root.controller.view.glass ? root.controller.view.glassTint : root.controller.paperHex
            clip: true

            // A glass paper's light hairline along its edge.
            Rectangle {
                objectName: "glassHairline"
                anchors.fill: parent
                radius: parent.radius
                color: "transparent"
                visible: root.controller !== null && root.controller.view.glass
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, root.controller ? root.controller.view.glassHairline : 0.28)
                z: 10
                Accessible.ignored: true
            }

            Item {
                id: pageSlot
                objectName: "pageSlot"
                y: root.barHeight
                width: parent.width
                height: root.controller ? Math.max(0, root.controller.state.expandedPaperHeight - root.barHeight) : 0
                opacity: root.controller && root.controller.state.editorVisible ? 1 : 0
            }

            // The still picture of the page that blurs and fades while the
            // sticky shrinks into its undo pill.
            SnapshotImage {
                id: snapshotImage
                y: root.barHeight
                width: implicitWidth
                height: implicitHeight
                visible: false
            }
            Binding {
                when: root.controller !== null
                target: snapshotImage
                property: "image"
                value: root.controller ? root.controller.state.snapshot : undefined
            }
            FastBlur {
                objectName: "snapshot"
                anchors.fill: snapshotImage
                source: snapshotImage
                visible: root.controller !== null && root.controller.state.hasSnapshot
                radius: root.controller ? root.controller.state.snapshotBlur : 0
                opacity: root.controller ? root.controller.state.snapshotOpacity : 0
                Behavior on radius { animation: NumberAnimation { id: blurMotion; duration: root.morphMs } }
                Behavior on opacity { animation: NumberAnimation { id: fadeMotion; duration: root.morphMs } }
            }
            // The morph's spring as its curve, once there is a controller to ask.
            Binding {
                when: root.controller !== null
                target: blurMotion
                property: "easing"
                value: root.controller ? root.controller.pillMorphEasing : blurMotion.easing
            }
            Binding {
                when: root.controller !== null
                target: fadeMotion
                property: "easing"
                value: root.controller ? root.controller.pillMorphEasing : fadeMotion.easing
            }

            Item {
                id: titleBar
                objectName: "titleBar"
                width: parent.width
                height: root.barHeight
                visible: !(root.controller && root.controller.state.deleted)

                readonly property var view: root.controller ? root.controller.view : null
                readonly property color ink: root.controller ? root.controller.inkHex : "black"

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: titleBar.ink
                    opacity: root.controller && !root.controller.state.collapsed ? 0.08 : 0
                }

                Row {
                    id: leading
                    anchors.left: parent.left
                    anchors.leftMargin: 5
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    CornerButton {
                        objectName: "sectionsCorner"
                        visible: titleBar.view !== null && titleBar.view.corners
                        opacity: titleBar.view && titleBar.view.revealed ? 1 : 0
                        enabled: titleBar.view !== null && titleBar.view.revealed
                        Behavior on opacity { NumberAnimation { duration: 150 } }
                        symbol: root.controller ? root.controller.cornerSymbol(true) : ""
                        label: root.controller ? root.controller.cornerLabel(true) : ""
                        lit: root.controller !== null && root.controller.cornerLit(true, root.controller.state.pane)
                        ink: titleBar.ink
                        onClicked: root.controller.toggleSide(true)
                    }

                    Item {
                        objectName: "collapseButton"
                        visible: titleBar.view && titleBar.view.collapseButton
                        opacity: titleBar.view && titleBar.view.revealed ? 1 : 0
                        width: 24
                        height: 24
                        Behavior on opacity { NumberAnimation { duration: 150 } }
                        Accessible.role: Accessible.Button
                        Accessible.name: root.controller && root.controller.state.collapsed ? qsTr("Expandir") : qsTr("Recolher")
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: titleBar.ink
                            opacity: collapseArea.containsMouse ? 0.12 : 0.06
                        }
                        SymbolIcon {
                            id: chevron
                            anchors.centerIn: parent
                            symbol: "chevron.up"
                            ink: titleBar.ink
                            size: 14
                            rotation: root.controller && root.controller.state.collapsed ? 180 : 0
                            Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                        }
                        MouseArea {
                            id: collapseArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: root.controller.toggleCollapse()
                        }
                    }
                }

                Text {
                    objectName: "collapsedTitle"
                    anchors.left: leading.right
                    anchors.leftMargin: 6
                    anchors.right: status.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    visible: titleBar.view && titleBar.view.collapsedTitleShown
                    text: titleBar.view ? titleBar.view.collapsedTitle : ""
                    color: titleBar.ink
                    opacity: titleBar.view ? titleBar.view.collapsedTitleOpacity : 1
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }

                ProjectTitle {
                    objectName: "projectTitle"
                    anchors.left: leading.right
                    anchors.leftMargin: 6
                    anchors.right: status.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: titleBar.view !== null && titleBar.view.projectTitle
                    path: titleBar.view ? titleBar.view.projectPath : ""
                    ink: titleBar.ink
                    accent: root.controller ? root.controller.accentHex : "black"
                    darkPaper: root.controller !== null && root.controller.inkHex.toUpperCase() === "#FFFFFF"
                }

                Text {
                    objectName: "centerTitle"
                    anchors.centerIn: parent
                    width: parent.width - 2 * (Math.max(leading.width, status.width) + 11)
                    horizontalAlignment: Text.AlignHCenter
                    text: titleBar.view ? titleBar.view.centerTitle : ""
                    color: titleBar.ink
                    opacity: text.length > 0 && titleBar.view ? titleBar.view.centerTitleOpacity : 0
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }

                Row {
                    id: trailingGroup
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    GlassCapsule {
                        id: trailing
                        objectName: "capsule"
                        anchors.verticalCenter: parent.verticalCenter
                        darkInk: root.controller ? root.controller.inkHex.toUpperCase() !== "#FFFFFF" : true
                        opacity: titleBar.view && titleBar.view.revealed ? 1 : 0
                        enabled: titleBar.view !== null && titleBar.view.revealed
                        Behavior on opacity { NumberAnimation { duration: 150 } }

                        CapsuleButton {
                            objectName: "shareButton"
                            symbol: "person.crop.circle.badge.plus"
                            ink: titleBar.ink
                            faces: titleBar.view ? titleBar.view.shareFaces : []
                            facesMore: titleBar.view ? titleBar.view.shareMore : ""
                            faceRing: root.controller ? root.controller.paperHex : "transparent"
                            label: qsTr("Compartilhar")
                            enabled: false
                        }
                        CapsuleButton {
                            objectName: "pinButton"
                            symbol: selected ? "pin.fill" : "pin"
                            ink: titleBar.ink
                            selected: titleBar.view !== null && titleBar.view.pinSelected
                            label: qsTr("Fixar na frente")
                            onClicked: root.controller.togglePin()
                        }
                        CapsuleButton {
                            objectName: "marksButton"
                            symbol: "signature"
                            ink: titleBar.ink
                            selected: titleBar.view !== null && titleBar.view.marksSelected
                            selectedWash: true
                            label: qsTr("Mostrar quem escreveu")
                            onClicked: root.controller.toggleMarks()
                        }
                        CapsuleButton {
                            objectName: "colorButton"
                            swatch: root.controller ? root.controller.paperHex : "#FFE680"
                            ink: titleBar.ink
                            label: qsTr("Cor do sticky")
                            enabled: false
                        }
                        CapsuleButton {
                            id: moreButton
                            objectName: "moreButton"
                            symbol: "ellipsis"
                            ink: titleBar.ink
                            label: qsTr("Mais opções")
                            onClicked: {
                                const at = moreButton.mapToItem(null, 0, moreButton.height + 4)
                                root.controller.openMenu(at.x, at.y)
                            }
                        }
                    }

                    CornerButton {
                        objectName: "rightCorner"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: titleBar.view !== null && titleBar.view.corners
                        opacity: titleBar.view && titleBar.view.revealed ? 1 : 0
                        enabled: titleBar.view !== null && titleBar.view.revealed
                        Behavior on opacity { NumberAnimation { duration: 150 } }
                        symbol: root.controller ? root.controller.cornerSymbol(false) : ""
                        label: root.controller ? root.controller.cornerLabel(false) : ""
                        lit: root.controller !== null && root.controller.cornerLit(false, root.controller.state.pane)
                        ink: titleBar.ink
                        onClicked: root.controller.toggleSide(false)
                    }
                }

                Row {
                    id: status
                    objectName: "statusGroup"
                    anchors.right: trailingGroup.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    visible: titleBar.view && titleBar.view.statusGroup

                    ProjectActions {
                        visible: titleBar.view !== null && titleBar.view.projectActions
                        anchors.verticalCenter: parent.verticalCenter
                        darkInk: trailing.darkInk
                        ink: titleBar.ink
                        onRefresh: root.controller.refreshProject()
                    }

                    Row {
                        objectName: "collapsedProgress"
                        visible: titleBar.view && titleBar.view.collapsedProgress
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        ProgressTrack {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 28
                            fraction: titleBar.view ? titleBar.view.progressFraction : 0
                            ink: titleBar.ink
                            accent: root.controller ? root.controller.accentHex : "black"
                        }
                        Text {
                            text: titleBar.view ? titleBar.view.progressLabel : ""
                            color: titleBar.ink
                            font.pixelSize: 11
                            font.weight: Font.Medium
                        }
                    }

                    Row {
                        objectName: "presence"
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: -3
                        Accessible.name: titleBar.view ? titleBar.view.avatarsLabel : ""
                        Repeater {
                            model: titleBar.view ? titleBar.view.avatars : []
                            Badge {
                                required property var modelData
                                size: 18
                                initials: modelData.initials
                                fill: modelData.colorHex
                                ink: modelData.inkHex
                                ring: root.controller ? root.controller.paperHex : "transparent"
                            }
                        }
                        Text {
                            visible: text.length > 0
                            leftPadding: 7
                            anchors.verticalCenter: parent.verticalCenter
                            text: titleBar.view ? titleBar.view.avatarsMore : ""
                            color: titleBar.ink
                            font.pixelSize: 9
                            font.weight: Font.DemiBold
                        }
                    }

                    Item {
                        objectName: "floatingMark"
                        visible: titleBar.view !== null && titleBar.view.floatingMark
                        anchors.verticalCenter: parent.verticalCenter
                        width: floatingIcon.width + 4
                        height: floatingIcon.height
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTr("Flutuando por cima")
                        SymbolIcon {
                            id: floatingIcon
                            anchors.centerIn: parent
                            symbol: "pin.fill"
                            size: 10
                            ink: titleBar.ink
                            opacity: titleBar.view && titleBar.view.glass ? 0.8 : 0.7
                        }
                    }

                    Item {
                        objectName: "temporaryMark"
                        visible: titleBar.view !== null && titleBar.view.temporaryMark
                        anchors.verticalCenter: parent.verticalCenter
                        width: temporaryIcon.width + 4
                        height: temporaryIcon.height
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTr("Sticky temporário")
                        ToolTip.visible: temporaryHover.hovered
                        ToolTip.text: qsTr("Sticky temporário: à meia-noite saem o texto e os itens feitos; ficam os itens linkados pendentes.")
                        HoverHandler { id: temporaryHover }
                        SymbolIcon {
                            id: temporaryIcon
                            anchors.centerIn: parent
                            symbol: "clock"
                            size: 10
                            ink: titleBar.ink
                            opacity: 0.55
                        }
                    }

                    Rectangle {
                        objectName: "offlineDot"
                        visible: titleBar.view && titleBar.view.offlineDot
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: titleBar.ink
                        opacity: 0.55
                        Accessible.name: qsTr("Sem conexão")
                    }
                }
            }

            Item {
                id: footer
                objectName: "footer"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 30
                readonly property var view: root.controller ? root.controller.view : null
                readonly property color ink: root.controller ? root.controller.inkHex : "black"
                visible: footer.view !== null && !root.controller.state.deleted && !root.controller.state.collapsed
                         && (footer.view.progressLabel.length > 0 || footer.view.faces.length > 0)

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    visible: footer.view && footer.view.progressLabel.length > 0
                    ProgressTrack {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 64
                        fraction: footer.view ? footer.view.progressFraction : 0
                        ink: footer.ink
                        accent: root.controller ? root.controller.accentHex : "black"
                    }
                    Text {
                        text: footer.view ? footer.view.progressLabel : ""
                        color: footer.ink
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }

                Row {
                    objectName: "faces"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: -4
                    Accessible.name: footer.view ? footer.view.facesLabel : ""
                    Repeater {
                        model: footer.view ? footer.view.faces : []
                        Badge {
                            required property var modelData
                            size: 20
                            initials: modelData.initials
                            fill: modelData.colorHex
                            ink: modelData.inkHex
                            ring: root.controller ? root.controller.paperHex : "transparent"
                        }
                    }
                    Text {
                        visible: text.length > 0
                        leftPadding: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: footer.view ? footer.view.facesMore : ""
                        color: footer.ink
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                    }
                }
            }

            UndoPill {
                objectName: "undoPill"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 40
                visible: opacity > 0
                opacity: root.controller && root.controller.state.deleted ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 150 } }
                message: root.controller ? root.controller.view.undoMessage : ""
                ink: root.controller ? root.controller.inkHex : "black"
                onUndo: root.controller.undoDelete()
            }
        }

        HoverHandler {
            onHoveredChanged: if (root.controller) root.controller.state.hovering = hovered
        }

        Rectangle {
            objectName: "highlightOutline"
            anchors.fill: paper
            radius: root.corner
            color: "transparent"
            border.width: 2.5
            border.color: root.controller ? root.controller.accentHex : "transparent"
            opacity: root.controller && (root.controller.state.highlighted || root.controller.state.dropTargeted) ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }

        Rectangle {
            objectName: "selectionOutline"
            anchors.fill: paper
            radius: root.corner
            color: "transparent"
            border.width: 2
            border.color: root.controller ? root.controller.inkHex : "transparent"
            opacity: root.controller && root.controller.state.selected && !root.controller.state.deleted ? 0.5 : 0
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }
}
