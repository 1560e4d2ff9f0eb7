pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// The main window's right-hand column: the titles "Atividade" and "Stickies"
// over the activity of what the active tab shows, grouped by day, or over
// the stickies of its project.
Item {
    id: root

    required property ActivityPanelModel model

    component TitleButton: Pressable {
        id: title
        required property string label
        required property bool current
        objectName: "panelTitle-" + label
        Accessible.role: Accessible.PageTab
        Accessible.name: label
        Accessible.selected: current
        contentItem: Text {
            text: title.label
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: title.current ? Font.DemiBold : Font.Medium
            color: title.current ? Theme.colors.textPrimary : Theme.colors.textSecondary
        }
    }

    component Message: Text {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.colors.textSecondary
    }

    Row {
        id: header
        x: 12
        y: 10
        width: root.width - 24
        height: 28
        spacing: 14

        TitleButton {
            anchors.verticalCenter: parent.verticalCenter
            label: root.model.activityLabel
            current: root.model.tab === ActivityPanelModel.Activity
            onClicked: root.model.choose(ActivityPanelModel.Activity)
        }
        TitleButton {
            anchors.verticalCenter: parent.verticalCenter
            label: root.model.stickiesLabel
            current: root.model.tab === ActivityPanelModel.Stickies
            onClicked: root.model.choose(ActivityPanelModel.Stickies)
        }
    }

    Row {
        objectName: "offlineLabel"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: header.verticalCenter
        spacing: 4
        visible: root.model.offlineShown
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "wifi.slash"
            size: 12
            ink: Theme.colors.textSecondary
        }
        Text {
            text: root.model.offlineText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.colors.textSecondary
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Item {
            anchors.fill: parent
            visible: root.model.tab === ActivityPanelModel.Activity

            Message {
                objectName: "activityMessage"
                text: root.model.activityMessage
                visible: text.length > 0
            }
            ListView {
                id: activityList
                objectName: "activityList"
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                visible: root.model.activityListed
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.rows
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                add: Transition {
                    enabled: !Motion.reduceMotion
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing: Motion.easeOut }
                }
                displaced: Transition {
                    enabled: !Motion.reduceMotion
                    NumberAnimation { property: "y"; duration: 150; easing: Motion.easeOut }
                }
                delegate: ActivityRowDelegate {
                    width: activityList.width
                    panel: root.model
                }
            }
        }

        Item {
            anchors.fill: parent
            visible: root.model.tab === ActivityPanelModel.Stickies

            Message {
                objectName: "stickiesMessage"
                text: root.model.stickiesMessage
                visible: text.length > 0
            }
            ListView {
                id: stickyList
                objectName: "stickyList"
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                visible: root.model.stickiesListed
                clip: true
                spacing: 2
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.stickies
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: StickyRowDelegate {
                    width: stickyList.width
                    panel: root.model
                }
            }
        }
    }
}
