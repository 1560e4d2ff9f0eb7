import QtQuick
import Vellumix.Style

// The shared fade: an ease-out of 0.2 s. Also what a spring or a move becomes
// under reduced motion.
NumberAnimation {
    duration: Motion.fadeMs
    easing: Motion.fadeEasing
}
