import QtQuick
import Vellumix.Onboarding

// The animation into a scene's current beat, for a Behavior: the beat's delay,
// then its curve or spring.
SequentialAnimation {
    id: root

    required property BeatLoop loop

    PauseAnimation { duration: root.loop.delayMs }
    NumberAnimation {
        duration: root.loop.durationMs
        easing: root.loop.easing
    }
}
