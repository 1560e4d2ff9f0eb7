pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vellumix.Migration

// The text the assistant wrote for the project's sticky, on a card coloured
// like a sticky. For reading only.
Rectangle {
    id: root

    // kind (MigrationReviewViewModel.BlockKind) and text.
    required property var blocks
    required property color ink

    radius: 18

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            width: flick.width
            leftPadding: 20
            rightPadding: 20
            topPadding: 18
            bottomPadding: 18
            spacing: 8

            Text {
                textFormat: Text.PlainText
                text: qsTr("PRÉVIA DO STICKY DO PROJETO")
                color: root.ink
                opacity: 0.7
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.66
            }
            Repeater {
                model: root.blocks
                delegate: Text {
                    id: block
                    required property var modelData
                    readonly property int kind: modelData.kind
                    width: column.width - column.leftPadding - column.rightPadding
                    topPadding: kind === MigrationReviewViewModel.Heading ? 4 : 0
                    wrapMode: Text.Wrap
                    textFormat: kind === MigrationReviewViewModel.Line ? Text.RichText : Text.PlainText
                    text: modelData.text
                    color: root.ink
                    lineHeight: kind === MigrationReviewViewModel.Line ? 1.2 : 1
                    font.pixelSize: kind === MigrationReviewViewModel.Title ? 19 : 14
                    font.weight: kind === MigrationReviewViewModel.Title ? Font.Bold
                               : kind === MigrationReviewViewModel.Heading ? Font.DemiBold : Font.Normal
                }
            }
        }
    }
}
