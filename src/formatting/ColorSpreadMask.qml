pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Formatting

// A sticky's paper colour: at rest one fill; a new colour spreads over the
// old one from where it was chosen.
Item {
    id: mask

    required property string colorHex
    required property bool hasOrigin
    required property point origin
    required property point fallbackOrigin
    required property bool reduceMotion
    required property real cornerRadius
    // What the paper under the spreads shows.
    readonly property color baseColor: spreadModel.baseColor

    Accessible.ignored: true

    ColorSpread {
        id: spreadModel
        objectName: "colorSpread"
        // The origin first, so a change of colour finds where it starts.
        hasOrigin: mask.hasOrigin
        origin: mask.origin
        fallbackOrigin: mask.fallbackOrigin
        reduceMotion: mask.reduceMotion
        size: Qt.size(mask.width, mask.height)
        colorHex: mask.colorHex
    }

    Repeater {
        model: spreadModel
        delegate: SpreadLayer {
            width: mask.width
            height: mask.height
            spread: spreadModel
            cornerRadius: mask.cornerRadius
        }
    }
}
