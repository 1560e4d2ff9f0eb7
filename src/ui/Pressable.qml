import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// The base of every button: it takes the pointer but not the keyboard unless
// a use asks for it, shows `tip` after a short hover, and answers being held
// down by shrinking to `pressScale` and fading to `pressOpacity`, both with a
// short ease-out; disabled it stands at `disabledOpacity`. It draws nothing
// itself: no background, padding or font.
T.AbstractButton {
    id: control

    property string tip: ""
    // Held down: the size and opacity it eases to, and how fast.
    property real pressScale: 0.96
    property real pressOpacity: 0.8
    property int pressMs: 120
    // Disabled: its opacity.
    property real disabledOpacity: 1
    // How long a change of opacity (pressed, enabled) takes; 0 jumps.
    property int fadeMs: 120

    implicitWidth: contentItem ? contentItem.implicitWidth : 0
    implicitHeight: contentItem ? contentItem.implicitHeight : 0
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

    scale: down ? pressScale : 1
    opacity: !enabled ? disabledOpacity : down ? pressOpacity : 1
    Behavior on scale { NumberAnimation { duration: control.pressMs; easing: Motion.easeOut } }
    Behavior on opacity {
        enabled: control.fadeMs > 0
        NumberAnimation { duration: control.fadeMs; easing: Motion.easeOut }
    }

    T.ToolTip.visible: tip.length > 0 && hovered
    T.ToolTip.text: tip
    T.ToolTip.delay: 600
}
