import QtQuick
import Vellumix.Style
import Vellumix.Ui

// The button above the files pane that narrows the list to the project of
// the active tab ("Só …") or shows every project again.
Pressable {
    id: control

    required property bool scoped
    required property string label

    implicitHeight: 26
    Accessible.name: label
    Accessible.role: Accessible.Button

    contentItem: Item {
        implicitHeight: 26
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: control.hovered ? Theme.colors.hover : "transparent"
        }
        Row {
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: control.scoped ? "chevron.left" : "scope"
                size: 11
                ink: control.hovered ? Theme.colors.textPrimary : Theme.colors.textSecondary
            }
            Text {
                width: parent.width - 17
                anchors.verticalCenter: parent.verticalCenter
                text: control.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                font.weight: Font.Medium
                color: control.hovered ? Theme.colors.textPrimary : Theme.colors.textSecondary
            }
        }
    }
}
