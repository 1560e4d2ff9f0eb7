import QtQuick
import Vellumix.Formatting

// One running spread: the new colour inside a circle that grows from a dot
// to cover the paper (or, with reduced motion, fades in over all of it),
// clipped to the paper's rounded shape. Only the circle's scale (or the
// opacity) animates.
ShaderEffect {
    id: layer

    required property int spreadId
    required property color spreadColor
    required property point origin
    required property real diameter
    required property real startScale
    required property ColorSpread spread
    required property real cornerRadius

    property real grown
    readonly property bool reduced: spread.reduceMotion
    readonly property point center: origin
    readonly property size areaSize: Qt.size(width, height)
    readonly property real radius: reduced ? diameter : diameter / 2 * (startScale + (1 - startScale) * grown)

    opacity: reduced ? grown : 1
    fragmentShader: "qrc:/vellumix/shaders/spread.frag.qsb"
    Accessible.ignored: true

    NumberAnimation on grown {
        from: 0
        to: 1
        duration: layer.spread.growMs
        easing: layer.spread.growEasing
        onFinished: layer.spread.finish(layer.spreadId)
    }
}
