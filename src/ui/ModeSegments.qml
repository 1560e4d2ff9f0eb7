pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style

// A compact segmented control of symbol buttons with a thumb that slides to
// the current option. It owns no selection: `current` comes from the caller,
// who changes it when `picked` arrives (also for the current option).
Item {
    id: root

    // Each option: { symbol: text drawn as the segment's glyph, label: its name }.
    required property var options
    // Index of the current option; outside the options, no segment is current.
    required property int current

    signal picked(int index)

    readonly property int segmentWidth: 32
    readonly property int segmentHeight: 22
    readonly property int gap: 2
    readonly property int inset: 3
    readonly property int count: options ? options.length : 0

    implicitWidth: track.width
    implicitHeight: track.height
    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Visualização")

    Rectangle {
        id: track
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: root.count * root.segmentWidth + Math.max(0, root.count - 1) * root.gap + 2 * root.inset
        height: root.segmentHeight + 2 * root.inset
        radius: height / 2
        color: Theme.colors.fill

        Rectangle {
            id: thumb
            readonly property bool shown: root.current >= 0 && root.current < root.count
            visible: shown
            y: root.inset
            x: root.inset + Math.max(0, root.current) * (root.segmentWidth + root.gap)
            width: root.segmentWidth
            height: root.segmentHeight
            radius: height / 2
            color: Theme.colors.thumb
            Behavior on x {
                enabled: !Motion.reduceMotion
                NumberAnimation {
                    duration: Motion.springMs(Shell.pillResponse, Shell.pillDamping)
                    easing: Motion.spring(Shell.pillResponse, Shell.pillDamping)
                }
            }
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 1
                anchors.bottomMargin: -1
                radius: parent.radius
                color: Theme.colors.shadow
            }
        }

        Row {
            x: root.inset
            y: root.inset
            spacing: root.gap
            Repeater {
                model: root.count
                Pressable {
                    id: segment
                    required property int index
                    readonly property bool selected: index === root.current
                    width: root.segmentWidth
                    height: root.segmentHeight
                    tip: root.options[index].label
                    Accessible.role: Accessible.PageTab
                    Accessible.name: root.options[index].label
                    Accessible.selected: selected
                    onClicked: root.picked(index)
                    contentItem: Text {
                        text: root.options[segment.index].symbol
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: segment.selected ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
