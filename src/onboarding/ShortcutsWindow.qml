pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vellumix.Onboarding

Window {
    id: root
    required property ShortcutsModel model

    color: root.model.colors.bg

    ListView {
        id: list
        objectName: "shortcutsList"
        anchors.fill: parent
        clip: true
        topMargin: 12
        bottomMargin: 12
        model: root.model.sections
        ScrollBar.vertical: ScrollBar {}

        delegate: Column {
            id: section
            required property var modelData
            width: ListView.view.width
            bottomPadding: 12

            Text {
                textFormat: Text.PlainText
                x: 16
                width: section.width - 32
                topPadding: 6
                bottomPadding: 6
                text: section.modelData.title
                color: root.model.colors.textSecondary
                font.capitalization: Font.MixedCase
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            Rectangle {
                x: 12
                width: section.width - 24
                height: rows.implicitHeight
                radius: 8
                color: root.model.colors.surfaceRaised
                border.color: root.model.colors.border
                border.width: 1

                Column {
                    id: rows
                    width: parent.width

                    Repeater {
                        model: section.modelData.rows
                        delegate: Item {
                            id: row
                            required property var modelData
                            required property int index
                            width: rows.width
                            height: Math.max(action.implicitHeight, keys.implicitHeight) + 2 * action.anchors.topMargin
                            Accessible.role: Accessible.StaticText
                            Accessible.name: row.modelData.action + ", " + row.modelData.keys

                            Rectangle {
                                visible: row.index > 0
                                x: 12
                                width: row.width - 12
                                height: 1
                                color: root.model.colors.border
                            }
                            Text {
                                id: action
                                textFormat: Text.PlainText
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                anchors.right: keys.left
                                anchors.rightMargin: 12
                                anchors.top: parent.top
                                anchors.topMargin: 7
                                text: row.modelData.action
                                color: root.model.colors.textPrimary
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                id: keys
                                textFormat: Text.PlainText
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.baseline: action.baseline
                                text: row.modelData.keys
                                color: root.model.colors.textSecondary
                                font.weight: Font.Medium
                            }
                        }
                    }
                }
            }
        }
    }
}
