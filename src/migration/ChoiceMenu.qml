pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQml.Models
import Vellumix.Style

// A pull-down menu of named choices: one item per entry of `choices`, each
// a map with a "name"; choosing one reports its index.
Menu {
    id: menu

    property var choices: []

    signal chosen(int index)

    padding: 4
    background: Rectangle {
        implicitWidth: 200
        radius: 8
        color: Theme.colors.surfaceRaised
        border.color: Theme.colors.border
        border.width: 1
    }

    Instantiator {
        model: menu.choices
        delegate: MenuItem {
            id: item
            required property var modelData
            required property int index
            objectName: "choice:" + modelData.name
            text: modelData.name
            implicitHeight: 28
            contentItem: Text {
                textFormat: Text.PlainText
                leftPadding: 8
                rightPadding: 8
                verticalAlignment: Text.AlignVCenter
                text: item.text
                color: Theme.colors.textPrimary
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            background: Rectangle {
                radius: 6
                color: item.highlighted ? Theme.colors.selection : "transparent"
            }
            onTriggered: menu.chosen(item.index)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
