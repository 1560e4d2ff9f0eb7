import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A text button of the filing toast: filled with a capsule, or plain.
LabelButton {
    property bool filled: false

    fill: filled ? Theme.colors.fill : "transparent"
    fontSize: Theme.sizes.smallText
}
