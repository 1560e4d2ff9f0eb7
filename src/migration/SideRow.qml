import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// One row of the review's sidebar: its marker, its name, the selection's
// rounded background. A click selects it.
T.AbstractButton {
    id: control

    enum Dot { Filled, Ring, FaintRing }

    required property string name
    required property bool selected
    property int dot: SideRow.Dot.Filled
    property string suffix: ""
    property color nameColor: Theme.colors.textPrimary

    implicitHeight: 34
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: name
    Accessible.role: Accessible.Button

    FontMetrics {
        id: nameFont
        font.pixelSize: 14
    }
    FontMetrics {
        id: suffixFont
        font.pixelSize: 12
    }
    TextMetrics {
        id: suffixWidth
        font: suffixFont.font
        text: control.suffix
    }

    background: Rectangle {
        radius: 10
        color: control.selected ? Theme.colors.selection : "transparent"
    }
    contentItem: Row {
        spacing: 8
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: control.dot === SideRow.Dot.Filled ? Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.55) : "transparent"
            border.width: control.dot === SideRow.Dot.Filled ? 0 : 1.5
            border.color: control.dot === SideRow.Dot.Ring ? Theme.colors.textTertiary : Theme.colors.borderStrong
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, control.availableWidth - 16 - (control.suffix.length > 0 ? suffixWidth.advanceWidth : 0))
                elide: Text.ElideRight
                text: control.name
                color: control.nameColor
                font.pixelSize: 14
                font.weight: control.selected ? Font.DemiBold : Font.Normal
            }
            Text {
                textFormat: Text.PlainText
                topPadding: nameFont.ascent - suffixFont.ascent
                visible: control.suffix.length > 0
                text: control.suffix
                color: Theme.colors.textSecondary
                font.pixelSize: 12
            }
        }
    }
}
