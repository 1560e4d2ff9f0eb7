pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A compact segmented control of symbols on a capsule track: one 32 × 22
// segment per option, the current one on a raised thumb. Pressing a segment
// slides the thumb there on its spring (at once with reduced motion); the
// caller owns the selection and changes `current` when told `picked`, which
// comes on every press, the current segment's too. No hover look: a
// segment's label is its tooltip and accessible name. The track keeps to the
// trailing end of the width it is given.
Item {
    id: control

    required property var symbols
    required property var labels
    required property int current

    signal picked(int index)

    readonly property int count: symbols ? symbols.length : 0
    readonly property real segmentWidth: 32
    readonly property real segmentHeight: 22
    readonly property real gap: 2
    readonly property real inset: 3
    readonly property bool currentShown: current >= 0 && current < count
    // True while a press hands the new selection over: only then does the
    // thumb slide.
    property bool sliding: false

    implicitWidth: track.width
    implicitHeight: track.height
    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Visualização")

    Rectangle {
        id: track
        objectName: "segmentsTrack"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: control.count * control.segmentWidth + Math.max(control.count - 1, 0) * control.gap + 2 * control.inset
        height: control.segmentHeight + 2 * control.inset
        radius: height / 2
        color: Theme.colors.fill

        Item {
            id: thumb
            objectName: "segmentsThumb"
            visible: control.currentShown
            x: control.inset + Math.max(control.current, 0) * (control.segmentWidth + control.gap)
            y: control.inset
            width: control.segmentWidth
            height: control.segmentHeight
            Behavior on x {
                enabled: control.sliding && !Motion.reduceMotion
                Spring { response: Motion.segmentsResponse; damping: Motion.segmentsDamping }
            }
            SoftShadow {
                blur: 1
                offsetY: 1
                shapeRadius: thumb.height / 2
                color: Theme.colors.shadow
            }
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Theme.colors.thumb
            }
        }

        Row {
            x: control.inset
            y: control.inset
            spacing: control.gap
            Repeater {
                model: control.count
                delegate: Pressable {
                    id: segment
                    required property int index
                    readonly property bool chosen: index === control.current
                    objectName: "mode" + index
                    tip: control.labels[index]
                    Accessible.name: tip
                    Accessible.role: Accessible.PageTab
                    Accessible.selected: chosen
                    onClicked: {
                        control.sliding = true;
                        control.picked(index);
                        control.sliding = false;
                    }
                    contentItem: Item {
                        implicitWidth: control.segmentWidth
                        implicitHeight: control.segmentHeight
                        SymbolIcon {
                            anchors.centerIn: parent
                            symbol: control.symbols[segment.index]
                            size: 12
                            ink: segment.chosen ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        }
                    }
                }
            }
        }
    }
}
