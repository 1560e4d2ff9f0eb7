import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A small answer button of an invitation row: the prominent one on ink, the
// other bordered on the soft fill.
LabelButton {
    property bool prominent: false

    implicitHeight: 22
    disabledOpacity: 0.45
    pressOpacity: 1
    fadeMs: 0
    pressScale: Motion.pressScale
    pressMs: Motion.pressMs

    fontSize: Theme.sizes.smallText
    weight: prominent ? Font.DemiBold : Font.Medium
    ink: prominent ? Theme.colors.onInk : Theme.colors.textPrimary
    fillRadius: Theme.sizes.controlRadius
    fill: prominent ? Theme.colors.ink : (hovered ? Theme.colors.fillHover : Theme.colors.fill)
    borderWidth: prominent ? 0 : 1
    borderColor: Theme.colors.border
}
