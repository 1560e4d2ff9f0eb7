import QtQuick
import Vellumix.NoteWindow
import Vellumix.Style
import Vellumix.Ui

// "Soltar em <project>": where a dragged sticky lands when it is let go.
Item {
    id: label

    required property string name
    // The widest the capsule may grow; a longer name is cut at its end.
    property real maximumWidth: 280

    readonly property real padding: 10
    readonly property real spacing: 6

    implicitHeight: 26
    implicitWidth: Math.min(maximumWidth, row.implicitWidth + 2 * padding)

    SoftShadow {
        color: Theme.colors.shadow
        blur: 6
        offsetY: 3
        shapeRadius: label.height / 2
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.colors.surfaceRaised
        border.color: Theme.colors.border
        border.width: 1
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: label.padding
        anchors.verticalCenter: parent.verticalCenter
        spacing: label.spacing

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.down.to.line"
            size: 10
            ink: Theme.colors.textSecondary
            Accessible.ignored: true
        }
        Text {
            objectName: "dropHintText"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, label.maximumWidth - 2 * label.padding - 10 - label.spacing)
            //: Dragging a sticky over a project: letting go files it there
            text: qsTr("Soltar em %1").arg(label.name)
            color: Theme.colors.textPrimary
            font.pixelSize: Theme.sizes.smallText
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
