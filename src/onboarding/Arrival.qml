import QtQuick
import Vellumix.Style

// Lets an element of the welcome page rise into place and fade in, in its
// turn: `order` 0 starts after Motion's arrival delay, each next one a step
// later. With reduced motion it fades in place at once.
Item {
    id: root

    required property bool settled
    property int order: 0
    default property alias content: holder.data

    property real progress: 0
    readonly property bool reduced: Motion.reduceMotion

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: progress

    Item {
        id: holder
        width: root.width
        height: root.height
        y: root.reduced ? 0 : Motion.arrivalRise * (1 - root.progress)
    }

    onSettledChanged: if (settled) arrival.start()
    Component.onCompleted: if (settled) arrival.start()

    SequentialAnimation {
        id: arrival
        PauseAnimation { duration: root.reduced ? 0 : Motion.arrivalDelayMs + Motion.arrivalStepMs * root.order }
        NumberAnimation {
            target: root
            property: "progress"
            to: 1
            duration: root.reduced ? Motion.fadeMs : Motion.onboardingTextMs
            easing: root.reduced ? Motion.fadeEasing : Motion.onboardingTextEasing
        }
    }
}
