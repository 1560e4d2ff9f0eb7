pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.MainWindow

// One activity row: the day's header when it opens the day, then the line
// with who did what (a minor event in one quiet line) and, today, the time.
Item {
    id: row

    required property ActivityPanelModel panel
    required property string key
    required property bool header
    required property string headerLabel
    required property string headerRelative
    required property bool ruleAbove
    required property var pieces
    required property string sentence
    required property bool minor
    required property string time
    required property bool opens
    required property color actorColor
    required property string initials
    required property color initialsInk

    objectName: "activityRow-" + key
    implicitHeight: column.y + column.height
    Component.onCompleted: panel.rowAppeared(key)

    Rectangle {
        id: rule
        visible: row.ruleAbove
        x: 8
        y: 8
        width: row.width - 16
        height: 1
        color: Theme.colors.border
    }

    Column {
        id: column
        y: row.ruleAbove ? 17 : 0
        width: row.width
        spacing: 6

        Item {
            visible: row.header
            x: 8
            width: parent.width - 16
            height: visible ? Math.max(day.implicitHeight, 18) + 6 : 0
            Text {
                id: day
                anchors.bottom: parent.bottom
                text: row.headerLabel
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.colors.textSecondary
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                text: row.headerRelative
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colors.textTertiary
            }
        }

        Rectangle {
            id: line
            width: parent.width
            height: content.height + (row.minor ? 10 : 14)
            radius: 10
            color: hover.hovered && row.opens ? Theme.colors.hover : "transparent"
            Accessible.role: row.opens ? Accessible.Button : Accessible.StaticText
            Accessible.name: row.sentence

            HoverHandler { id: hover }
            TapHandler {
                onTapped: (point) => {
                    if (row.opens) {
                        row.panel.openActivity(row.key, point.modifiers);
                    }
                }
            }

            Item {
                id: content
                x: 8
                y: row.minor ? 5 : 7
                width: parent.width - 16
                height: Math.max(sentenceFlow.height, row.minor ? 0 : 28)

                Rectangle {
                    id: bar
                    visible: !row.minor
                    anchors.verticalCenter: parent.verticalCenter
                    width: 3
                    height: 24
                    radius: 1.5
                    color: row.actorColor
                }
                Rectangle {
                    id: avatar
                    visible: !row.minor
                    anchors.verticalCenter: parent.verticalCenter
                    x: bar.width + 10
                    width: 28
                    height: 28
                    radius: 14
                    color: row.actorColor
                    Text {
                        anchors.centerIn: parent
                        text: row.initials
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: row.initialsInk
                    }
                }
                SentenceFlow {
                    id: sentenceFlow
                    anchors.verticalCenter: row.minor ? undefined : parent.verticalCenter
                    x: row.minor ? 0 : avatar.x + avatar.width + 10
                    width: clock.x - x - (clock.visible ? (row.minor ? 6 : 10) : 0)
                    pieces: row.pieces
                    fontSize: row.minor ? 13 : 14
                    ink: row.minor ? Theme.colors.textSecondary : Theme.colors.textPrimary
                }
                Text {
                    id: clock
                    visible: row.time.length > 0
                    x: parent.width - (visible ? width : 0)
                    anchors.verticalCenter: row.minor ? undefined : parent.verticalCenter
                    text: row.time
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Theme.colors.textTertiary
                }
            }
        }
    }
}
