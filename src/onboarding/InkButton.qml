import QtQuick
import Vellumix.Style
import Vellumix.Ui

// The pages' main button: a capsule of ink with the label on it, 44 high,
// shrinking a little while held down.
LabelButton {
    // A fixed width, or 0 for the label's own width.
    property real fixedWidth: 0

    implicitWidth: fixedWidth > 0 ? fixedWidth : implicitContentWidth + 36
    implicitHeight: 44
    inset: 0
    pressScale: 0.97
    pressMs: 100
    pressOpacity: 1
    fadeMs: 0

    fontSize: 14
    ink: Theme.colors.onInk
    elide: Text.ElideRight
    fill: Theme.colors.ink
}
