import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A button of the settings form: a capsule in the fill colour, or in ink
// when it is the prominent one. It takes the keyboard and rings its focus.
LabelButton {
    id: control

    property bool prominent: false

    focusPolicy: Qt.StrongFocus
    inset: 14
    disabledOpacity: 0.4
    pressOpacity: 1
    fadeMs: 0
    pressScale: 0.97
    pressMs: 100

    fontSize: 13
    weight: prominent ? Font.DemiBold : Font.Normal
    ink: prominent ? Theme.colors.onInk : Theme.colors.textPrimary
    elide: Text.ElideRight
    fill: prominent ? Theme.colors.ink : (hovered ? Theme.colors.fillHover : Theme.colors.fill)
    borderWidth: 1
    borderColor: visualFocus ? Theme.colors.borderStrong : "transparent"
}
