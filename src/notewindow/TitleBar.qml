pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vellumix.Style
import Vellumix.Ui
import Vellumix.NoteWindow
import Vellumix.Formatting

// The sticky's title bar: the corner buttons and the collapse chevron, the
// title in its several forms, the status marks and the glass capsule.
Item {
    id: bar

    required property NoteWindowController controller
    // The paper the bar lies on: where the palette's swatches say they are.
    required property Item paper
    readonly property NoteViewModel view: controller.view
    readonly property NoteWindowState windowState: controller.state

    objectName: "titleBar"
    visible: !bar.windowState.deleted

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: bar.controller.ink
        opacity: bar.windowState.collapsed ? 0 : 0.08
    }

    Row {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        CornerButton {
            objectName: "sectionsCorner"
            visible: bar.view.corners
            opacity: bar.view.revealed ? 1 : 0
            enabled: bar.view.revealed
            Behavior on opacity { NumberAnimation { duration: Motion.chromeFadeMs } }
            symbol: bar.controller.sectionsSymbol
            label: bar.controller.sectionsLabel
            lit: bar.controller.sectionsLit
            ink: bar.controller.ink
            onClicked: bar.controller.toggleSide(true)
        }

        Item {
            objectName: "collapseButton"
            visible: bar.view.collapseButton
            opacity: bar.view.revealed ? 1 : 0
            width: 24
            height: 24
            Behavior on opacity { NumberAnimation { duration: Motion.chromeFadeMs } }
            Accessible.role: Accessible.Button
            Accessible.name: bar.windowState.collapsed ? qsTr("Expandir") : qsTr("Recolher")
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: bar.controller.ink
                opacity: collapseArea.containsMouse ? 0.12 : 0.06
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "chevron.up"
                ink: bar.controller.ink
                size: 14
                rotation: bar.windowState.collapsed ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: Motion.chevronTurnMs; easing: Motion.cubicOut } }
            }
            MouseArea {
                id: collapseArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.controller.toggleCollapse()
            }
        }
    }

    Text {
        objectName: "collapsedTitle"
        textFormat: Text.PlainText
        anchors.left: leading.right
        anchors.leftMargin: 6
        anchors.right: status.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.view.collapsedTitleShown
        text: bar.view.collapsedTitle
        color: bar.controller.ink
        opacity: bar.view.collapsedTitleOpacity
        font.pixelSize: Theme.sizes.smallText
        font.weight: Font.Medium
        elide: Text.ElideRight
    }

    // While the controls are hidden the title also takes the leading
    // buttons' room (it takes no clicks, so nothing under the pointer moves).
    ProjectTitle {
        id: projectTitle
        objectName: "projectTitle"
        anchors.left: parent.left
        anchors.leftMargin: bar.view.revealed ? status.from : leading.x
        Behavior on anchors.leftMargin { NumberAnimation { duration: Motion.chromeFadeMs } }
        anchors.right: status.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.view.projectTitle
        path: bar.view.projectPath
        ink: bar.controller.ink
        accent: bar.controller.accent
        darkPaper: !bar.controller.darkInk
    }

    Text {
        objectName: "centerTitle"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: parent.width - 2 * (Math.max(leading.width, status.width) + 11)
        horizontalAlignment: Text.AlignHCenter
        text: bar.view.centerTitle
        color: bar.controller.ink
        opacity: text.length > 0 ? bar.view.centerTitleOpacity : 0
        font.pixelSize: Theme.sizes.smallText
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
            objectName: "capsule"
            visible: !bar.windowState.paletteOpen
            anchors.verticalCenter: parent.verticalCenter
            darkInk: bar.controller.darkInk
            opacity: bar.view.revealed ? 1 : 0
            enabled: bar.view.revealed
            Behavior on opacity { NumberAnimation { duration: Motion.chromeFadeMs } }

            CapsuleButton {
                objectName: "shareButton"
                symbol: "person.crop.circle.badge.plus"
                ink: bar.controller.ink
                faces: bar.view.shareFaces
                facesMore: bar.view.shareMore
                faceRing: bar.controller.paper
                label: qsTr("Compartilhar")
                onClicked: bar.controller.openShare()
            }
            CapsuleButton {
                objectName: "pinButton"
                symbol: selected ? "pin.fill" : "pin"
                ink: bar.controller.ink
                selected: bar.view.pinSelected
                label: qsTr("Fixar na frente")
                onClicked: bar.controller.togglePin()
            }
            CapsuleButton {
                objectName: "marksButton"
                symbol: "signature"
                ink: bar.controller.ink
                selected: bar.view.marksSelected
                selectedWash: true
                label: qsTr("Mostrar quem escreveu")
                onClicked: bar.controller.toggleMarks()
            }
            CapsuleButton {
                objectName: "colorButton"
                swatch: bar.controller.paper
                ink: bar.controller.ink
                label: qsTr("Cor do sticky")
                onClicked: bar.controller.openPalette()
            }
            CapsuleButton {
                id: moreButton
                objectName: "moreButton"
                symbol: "ellipsis"
                ink: bar.controller.ink
                label: qsTr("Mais opções")
                onClicked: {
                    const at = moreButton.mapToItem(null, 0, moreButton.height + 4)
                    bar.controller.openMenu(at.x, at.y)
                }
            }
        }

        // The palette row while it is open, in place of the capsule; it keeps
        // its proportions on the narrowest paper, which is narrower than the row.
        Repeater {
            model: bar.controller.palette ? [bar.controller.palette] : []
            delegate: PaletteRow {
                id: paletteRow
                required property ColorPaletteModel modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                palette: modelData
                ink: bar.controller.ink
                paper: bar.paper
                transformOrigin: Item.Right
                scale: fit * opened
                property real fit: Math.min(1, (bar.width - 8) / implicitWidth)
                property real opened: 0.3
                Component.onCompleted: opening.start()
                ParallelAnimation {
                    id: opening
                    NumberAnimation {
                        target: paletteRow
                        property: "opened"
                        from: 0.3
                        to: 1
                        duration: bar.controller.paletteMs()
                        easing: bar.controller.paletteEasing()
                    }
                    NumberAnimation {
                        target: paletteRow
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: bar.controller.paletteMs()
                    }
                }
            }
        }

        CornerButton {
            objectName: "rightCorner"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.view.corners
            opacity: bar.view.revealed ? 1 : 0
            enabled: bar.view.revealed
            Behavior on opacity { NumberAnimation { duration: Motion.chromeFadeMs } }
            symbol: bar.controller.rightSymbol
            label: bar.controller.rightLabel
            lit: bar.controller.rightLit
            ink: bar.controller.ink
            onClicked: bar.controller.toggleSide(false)
        }
    }

    // Beside the trailing controls; where the bar is too narrow for both
    // groups it starts where the title would, so nothing of it lies under
    // the leading buttons. Drawn over the trailing controls, so whatever
    // shows here stays within reach.
    Row {
        id: status
        objectName: "statusGroup"
        // Where the title may start, and where the trailing controls do.
        readonly property real from: leading.x + leading.width + 6
        readonly property real to: trailingGroup.x - 6
        // The marks beside "Atualizar agora", with the spacing between them.
        readonly property real marks: {
            let width = 0
            for (let i = 0; i < children.length; ++i) {
                const child = children[i]
                if (child !== projectActions && child.visible && child.width > 0)
                    width += child.width + spacing
            }
            return width
        }
        x: Math.max(from, to - width)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        visible: bar.view.statusGroup

        ProjectActions {
            id: projectActions
            objectName: "projectActions"
            visible: bar.view.projectActions
            anchors.verticalCenter: parent.verticalCenter
            darkInk: bar.controller.darkInk
            ink: bar.controller.ink
            compact: bar.view.compactProjectAction(status.to - status.from, status.marks, fullWidth,
                                                   projectTitle.badgeWidth)
            onRefresh: bar.controller.refreshProject()
        }

        Row {
            objectName: "collapsedProgress"
            visible: bar.view.collapsedProgress
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            ProgressTrack {
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                fraction: bar.view.progressFraction
                ink: bar.controller.ink
                accent: bar.controller.accent
            }
            Text {
                textFormat: Text.PlainText
                text: bar.view.progressLabel
                color: bar.controller.ink
                font.pixelSize: Theme.sizes.captionText
                font.weight: Font.Medium
            }
        }

        PresenceAvatars {
            objectName: "presence"
            anchors.verticalCenter: parent.verticalCenter
            view: bar.view
            ink: bar.controller.ink
            ring: bar.controller.paper
        }

        Item {
            objectName: "floatingMark"
            visible: bar.view.floatingMark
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
                ink: bar.controller.ink
                opacity: bar.view.glass ? 0.8 : 0.7
            }
        }

        Item {
            objectName: "temporaryMark"
            visible: bar.view.temporaryMark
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
                ink: bar.controller.ink
                opacity: 0.55
            }
        }

        Item {
            objectName: "offlineDot"
            visible: opacity > 0
            opacity: bar.view.offlineDot ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.fadeMs; easing: Motion.easeOut } }
            anchors.verticalCenter: parent.verticalCenter
            width: dot.width + 6
            height: 12
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Sem conexão")
            ToolTip.visible: offlineHover.hovered
            ToolTip.text: qsTr("Sem conexão. O que você escrever fica guardado e sincroniza quando a rede voltar.")
            HoverHandler { id: offlineHover }
            Rectangle {
                id: dot
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: width / 2
                color: bar.controller.ink
                opacity: 0.55
            }
        }
    }
}
