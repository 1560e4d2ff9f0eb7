import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A pull-down menu's label on a capsule: pressing it opens `menu` below it.
Pressable {
    id: control

    required property string title
    property int pillHeight: 28
    property int sidePadding: 10
    property int fontSize: 12
    property color fill: Theme.colors.fill
    property ChoiceMenu menu

    Accessible.name: title
    Accessible.role: Accessible.ButtonMenu

    implicitWidth: implicitContentWidth + 2 * sidePadding
    implicitHeight: pillHeight
    opacity: !enabled ? 0.4 : down ? 0.8 : 1

    background: Rectangle {
        radius: height / 2
        color: control.fill
    }
    contentItem: Text {
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: control.title
        color: Theme.colors.textPrimary
        font.pixelSize: control.fontSize
        font.weight: Font.DemiBold
    }
    onClicked: if (menu) menu.popup(control, 0, control.height + 4)
}
