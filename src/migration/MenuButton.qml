import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A pull-down menu's label on a capsule: pressing it opens `menu` below it.
LabelButton {
    id: control

    property ChoiceMenu menu

    Accessible.role: Accessible.ButtonMenu
    fill: Theme.colors.fill
    disabledOpacity: 0.4
    onClicked: if (menu) menu.popup(control, 0, control.height + 4)
}
