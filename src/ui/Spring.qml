import QtQuick
import Vellumix.Style

// A number animation that moves as a spring of the given response (seconds)
// and damping fraction does, released at rest: overshoot and settling included.
NumberAnimation {
    property real response: 0.5
    property real damping: 1

    duration: Motion.springMs(response, damping)
    easing: Motion.spring(response, damping)
}
