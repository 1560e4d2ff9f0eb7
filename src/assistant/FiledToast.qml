import QtQuick
import Vellumix.Assistant
import Vellumix.Style
import Vellumix.Ui

// One filing's progress and outcome: a mark, the title, the actions of the
// phase and, below, the detail.
Item {
    id: toast

    required property FiledToastView view
    property real maximumWidth: 460

    readonly property bool detailed: view.hasDetail
    readonly property real leadingInset: 14
    readonly property real trailing: view.trailingInset
    readonly property real shapeRadius: detailed ? Theme.sizes.detailedToastRadius : Theme.sizes.toastRadius
    readonly property bool animated: !Motion.reduceMotion
    // Room the title may take beside the mark and the actions.
    readonly property real titleRoom: maximumWidth - leadingInset - trailing - 7 - row.spacing
                                      - (actions.visible ? actions.implicitWidth + row.spacing : 0)

    implicitWidth: Math.min(maximumWidth, leadingInset + Math.max(row.implicitWidth, detailText.visible ? detailText.width + detailText.leftPadding : 0) + trailing)
    implicitHeight: Math.max(40, column.implicitHeight + (detailed ? 16 : 0))
    width: implicitWidth
    height: implicitHeight
    Behavior on width { enabled: toast.animated; Spring { response: Motion.toastResponse; damping: Motion.toastDamping } }
    Behavior on height { enabled: toast.animated; Spring { response: Motion.toastResponse; damping: Motion.toastDamping } }

    Accessible.role: Accessible.Grouping
    Accessible.name: title.text

    SoftShadow {
        color: Theme.colors.shadow
        blur: 9
        offsetY: 6
        shapeRadius: toast.shapeRadius
    }

    Rectangle {
        anchors.fill: parent
        radius: toast.shapeRadius
        color: Theme.colors.surfaceRaised
        border.color: Theme.colors.border
        border.width: 1
    }

    HoverHandler {
        onHoveredChanged: toast.view.setHovering(hovered)
    }

    // A new phase brings its title in with a fade.
    readonly property int phaseCount: view.phaseCount
    onPhaseCountChanged: if (animated) titleFade.restart()

    Column {
        id: column
        x: toast.leadingInset
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Row {
            id: row
            spacing: 8
            height: 28

            Item {
                width: 7
                height: 7
                anchors.verticalCenter: parent.verticalCenter

                Rectangle {
                    objectName: "filedToastDot"
                    anchors.fill: parent
                    radius: width / 2
                    visible: toast.view.mark !== FiledToastView.Progress
                    color: toast.view.mark === FiledToastView.Danger ? Theme.colors.danger : Theme.colors.assistant
                    Accessible.ignored: true
                }
                Spinner {
                    objectName: "filedToastProgress"
                    implicitWidth: 11
                    implicitHeight: 11
                    lineWidth: 1.6
                    inset: 1
                    anchors.centerIn: parent
                    visible: toast.view.mark === FiledToastView.Progress
                    running: visible
                    Accessible.role: Accessible.Indicator
                    Accessible.name: qsTr("Arquivando")
                }
            }

            Text {
                id: title
                objectName: "filedToastTitle"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, toast.titleRoom))
                text: toast.view.title
                color: Theme.colors.textPrimary
                font.pixelSize: Theme.sizes.bodyText
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1

                NumberAnimation on opacity {
                    id: titleFade
                    from: 0
                    to: 1
                    duration: Motion.fadeMs
                    easing: Motion.fadeEasing
                    running: false
                }
            }

            Row {
                id: actions
                anchors.verticalCenter: parent.verticalCenter
                visible: toast.view.showsView || toast.view.showsUndo || toast.view.showsRetry || toast.view.showsClose

                ToastButton {
                    objectName: "filedToastView"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: toast.view.showsView
                    filled: true
                    text: qsTr("Ver")
                    onClicked: toast.view.view()
                }
                ToastButton {
                    objectName: "filedToastUndo"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: toast.view.showsUndo
                    text: qsTr("Desfazer")
                    onClicked: toast.view.undo()
                }
                ToastButton {
                    objectName: "filedToastRetry"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: toast.view.showsRetry
                    filled: true
                    text: qsTr("Tentar de novo")
                    onClicked: toast.view.retry()
                }
                Pressable {
                    objectName: "filedToastClose"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: toast.view.showsClose
                    implicitWidth: 24
                    implicitHeight: 28
                    Accessible.name: qsTr("Fechar")
                    onClicked: toast.view.close()
                    contentItem: Item {
                        Repeater {
                            model: [45, -45]
                            Rectangle {
                                required property int modelData
                                anchors.centerIn: parent
                                width: 9
                                height: 1.6
                                radius: 0.8
                                rotation: modelData
                                color: Theme.colors.textSecondary
                                antialiasing: true
                            }
                        }
                    }
                }
            }
        }

        Text {
            id: detailText
            objectName: "filedToastDetail"
            textFormat: Text.PlainText
            visible: toast.detailed
            leftPadding: 15
            width: Math.min(detailMetrics.advanceWidth + 1, toast.maximumWidth - toast.leadingInset - toast.trailing - leftPadding) + leftPadding
            text: toast.view.detail
            color: Theme.colors.textSecondary
            // Whole pixels only: the nearest below 11.5.
            font.pixelSize: Theme.sizes.captionText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight

            TextMetrics {
                id: detailMetrics
                font: detailText.font
                text: detailText.text
            }
        }
    }
}
