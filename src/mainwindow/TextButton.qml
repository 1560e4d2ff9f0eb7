import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A plain text button of the main window's views, on a soft fill.
LabelButton {
    required text

    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    inset: 12
    topPadding: 6
    bottomPadding: 6
    fontSize: Theme.sizes.bodyText
    weight: Font.Normal
    fillRadius: Theme.sizes.controlRadius
    fill: hovered ? Theme.colors.fillHover : Theme.colors.fill
}
