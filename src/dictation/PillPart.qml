pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Vellumix.Dictation
import Vellumix.Style

// One part of the pill that comes and goes: it fades while a blur clears
// and, for the parts inside the glass, rises `travel` into place. Under
// reduced motion it only fades.
Item {
    id: part

    required property PillViewModel model
    required property bool shown
    property real travel: 6
    property real blurRadius: 6
    // The part's content, laid out at its implicit size.
    default property Item content

    // 0 gone, 1 in place.
    property real progress: shown ? 1 : 0
    readonly property bool reduced: Motion.reduceMotion

    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: content ? content.implicitHeight : 0
    visible: progress > 0.001
    opacity: progress
    onContentChanged: if (content) content.parent = part

    transform: Translate { y: part.reduced ? 0 : part.travel * (1 - part.progress) }
    layer.enabled: !reduced && progress < 1 && blurRadius > 0
    layer.effect: FastBlur {
        radius: part.blurRadius * (1 - part.progress)
        transparentBorder: true
    }

    Behavior on progress {
        NumberAnimation {
            duration: part.reduced || !part.shown ? part.model.closeMs : Motion.springMs(part.model.phaseResponse, part.model.phaseDamping)
            easing: part.reduced || !part.shown ? part.model.closeEasing : Motion.spring(part.model.phaseResponse, part.model.phaseDamping)
        }
    }
}
