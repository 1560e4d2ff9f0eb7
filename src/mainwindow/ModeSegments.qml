pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A segmented control of symbols: one segment per option, the current one
// raised; each option's label is its tooltip and accessible name.
Rectangle {
    id: control

    required property var symbols
    required property var labels
    required property int current

    signal picked(int index)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: 26
    radius: 7
    color: Theme.colors.fill

    Row {
        id: segments
        x: 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Repeater {
            model: control.symbols.length
            delegate: Pressable {
                id: segment
                required property int index
                readonly property bool chosen: index === control.current
                objectName: "mode" + index
                tip: control.labels[index]
                Accessible.name: tip
                Accessible.role: Accessible.PageTab
                Accessible.checked: chosen
                onClicked: control.picked(index)
                contentItem: Item {
                    implicitWidth: 34
                    implicitHeight: 22
                    Rectangle {
                        anchors.fill: parent
                        radius: 5
                        color: segment.chosen ? Theme.colors.surfaceRaised
                             : segment.hovered ? Theme.colors.fillHover : "transparent"
                    }
                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: control.symbols[segment.index]
                        size: 14
                        ink: segment.chosen ? Theme.colors.textPrimary : Theme.colors.textSecondary
                    }
                }
            }
        }
    }
}
