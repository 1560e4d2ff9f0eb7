pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Dictation
import Vellumix.Style

// Four bars that swing while the dictation is finalising; they stand still
// at half height under reduced motion.
Row {
    id: loader

    required property PillViewModel model
    // Seconds since the loader started, advanced at most 30 times a second.
    property real time: 0

    spacing: 3
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTr("Finalizando")

    Repeater {
        model: 4
        Rectangle {
            id: bar
            required property int index
            width: 3
            height: 13
            radius: 1.5
            color: loader.model.colors.textSecondary
            transform: Scale {
                origin.y: 6.5
                yScale: Motion.reduceMotion ? 0.5 : loader.model.loaderBarScale(bar.index, loader.time)
            }
        }
    }

    FrameAnimation {
        property real pending: 0
        running: loader.visible && !Motion.reduceMotion
        onTriggered: {
            pending += frameTime
            if (pending >= 1 / 30) {
                loader.time += pending
                pending = 0
            }
        }
    }
}
