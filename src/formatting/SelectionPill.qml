import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Formatting

// The formatting pill over a sticky's editor: the bar, or the open sub-pill
// in its place, beside the selection; it fades and grows out of the
// selection as it shows. Only the pill's frame takes clicks: everywhere else
// they reach the page beneath. The own colour's picker opens in a small
// window of its own beside the pill.
Item {
    id: overlay

    required property SelectionPillController controller
    readonly property SelectionPillModel model: controller.model
    // The pointer came onto the pill or left it.
    signal pointerOverPill(bool over)

    objectName: "selectionPill"
    containmentMask: overlay.controller

    Item {
        id: pill
        objectName: "pill"
        x: overlay.model.frame.x
        y: overlay.model.frame.y
        width: overlay.model.frame.width
        height: overlay.model.frame.height
        opacity: overlay.model.shown ? 1 : 0
        visible: opacity > 0
        Accessible.role: Accessible.ToolBar
        Accessible.name: qsTr("Formatar seleção")
        Accessible.ignored: !overlay.model.shown
        // Whether the pill has ever shown: until then it holds nothing to draw.
        property bool made: false
        onVisibleChanged: if (visible) made = true

        transform: Scale {
            origin.x: overlay.model.scaleAnchor.x * overlay.width - pill.x
            origin.y: overlay.model.scaleAnchor.y * overlay.height - pill.y
            xScale: overlay.model.shown || overlay.model.reduceMotion ? 1 : 0.97
            yScale: xScale
            Behavior on xScale {
                enabled: overlay.model.fadeMs > 0
                NumberAnimation { duration: overlay.model.fadeMs; easing: overlay.model.fadeEasing }
            }
        }

        Behavior on x {
            enabled: overlay.model.moveMs > 0
            NumberAnimation { duration: overlay.model.moveMs; easing: overlay.model.moveEasing }
        }
        Behavior on y {
            enabled: overlay.model.moveMs > 0
            NumberAnimation { duration: overlay.model.moveMs; easing: overlay.model.moveEasing }
        }
        Behavior on width {
            enabled: overlay.model.moveMs > 0
            NumberAnimation { duration: overlay.model.moveMs; easing: overlay.model.moveEasing }
        }
        Behavior on height {
            enabled: overlay.model.moveMs > 0
            NumberAnimation { duration: overlay.model.moveMs; easing: overlay.model.moveEasing }
        }
        Behavior on opacity {
            enabled: overlay.model.fadeMs > 0
            NumberAnimation { duration: overlay.model.fadeMs; easing: overlay.model.fadeEasing }
        }

        // What the pill shows is made the first time it shows, and kept: a
        // sticky whose text was never selected keeps none of it. (Unbound
        // file: the 6.4 Loader refuses a bound inline component.)
        Loader {
            anchors.fill: parent
            active: pill.made
            sourceComponent: Item {
                SoftShadow {
                    blur: overlay.model.shadowRadius
                    offsetY: 4
                    shapeRadius: surface.radius
                    color: overlay.model.shadow
                }

                Rectangle {
                    id: surface
                    objectName: "pillSurface"
                    anchors.fill: parent
                    radius: overlay.model.radius
                    color: overlay.model.fill
                    border.width: overlay.model.strokeWidth
                    border.color: overlay.model.stroke
                    clip: true
                    Behavior on radius {
                        enabled: overlay.model.moveMs > 0
                        NumberAnimation { duration: overlay.model.moveMs; easing: overlay.model.moveEasing }
                    }

                    Row {
                        objectName: "pillBar"
                        x: 4
                        anchors.verticalCenter: parent.verticalCenter
                        opacity: overlay.model.subOpen ? 0 : 1
                        visible: opacity > 0
                        Behavior on opacity {
                            enabled: overlay.model.moveMs > 0
                            NumberAnimation { duration: overlay.model.moveMs / 2 }
                        }
                        Repeater {
                            model: overlay.model.barCells
                            delegate: PillButton {
                                required property var modelData
                                cell: modelData
                                cellWidth: overlay.model.cellWidth
                                cellHeight: overlay.model.cellHeight
                                ink: overlay.model.ink
                                surface: overlay.model.fill
                                glass: overlay.model.glass
                                reduceMotion: overlay.model.reduceMotion
                                onClicked: overlay.model.press(modelData.index)
                            }
                        }
                    }

                    Column {
                        objectName: "subPill"
                        x: 4
                        y: 4
                        visible: overlay.model.subOpen
                        opacity: overlay.model.subOpen ? 1 : 0
                        scale: overlay.model.subOpen || overlay.model.reduceMotion ? 1 : 0.94
                        Accessible.role: Accessible.Grouping
                        Behavior on opacity {
                            enabled: overlay.model.moveMs > 0
                            NumberAnimation { duration: overlay.model.moveMs }
                        }
                        Repeater {
                            model: overlay.model.subRows
                            delegate: Row {
                                id: subRow
                                required property var modelData
                                Repeater {
                                    model: subRow.modelData
                                    delegate: PillButton {
                                        required property var modelData
                                        cell: modelData
                                        cellWidth: overlay.model.cellWidth
                                        cellHeight: overlay.model.cellHeight
                                        ink: overlay.model.ink
                                        surface: overlay.model.fill
                                        glass: overlay.model.glass
                                        reduceMotion: overlay.model.reduceMotion
                                        onClicked: overlay.model.press(modelData.index)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        HoverHandler {
            onHoveredChanged: overlay.pointerOverPill(hovered)
        }
    }

    // Where the own colour's picker hangs: the pill's frame.
    Item {
        id: popupAnchor
        x: overlay.model.frame.x
        y: overlay.model.frame.y
        width: overlay.model.frame.width
        height: overlay.model.frame.height
    }

    AnchoredPopup {
        anchor: popupAnchor
        open: overlay.model.ownColorOpen
        onDismissed: overlay.model.closeOwnColor()
        content: Component {
            Rectangle {
                objectName: "ownColorPopover"
                implicitWidth: picker.implicitWidth
                implicitHeight: picker.implicitHeight
                radius: 12
                color: Theme.colors.surfaceRaised
                border.width: 1
                border.color: Theme.colors.border
                ColorPicker {
                    id: picker
                    model: overlay.model.ownColorPicker
                    recents: overlay.model.recents
                    focus: true
                    onCloseRequested: overlay.model.closeOwnColor()
                }
            }
        }
    }
}
