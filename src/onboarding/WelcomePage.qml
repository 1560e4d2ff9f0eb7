import QtQuick
import Vellumix.Style
import Vellumix.Onboarding

// The first page of a first run: three papers unfold, then the name, the
// tagline and "Começar" rise into place. Return presses "Começar".
PageLayout {
    id: page

    required property OnboardingModel model
    property bool settled: false

    Component.onCompleted: settled = true

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.enabled && page.visible
        onActivated: page.model.start()
    }

    Column {
        width: parent.width

        Item {
            width: parent.width
            height: 190
            Accessible.ignored: true
            UnfoldingPaper {
                color: "blue"; lines: 3; corner: 10
                width: 150; height: 132
                restAngle: 5; offsetX: 52; offsetY: -12; delayMs: 100
                settled: page.settled
            }
            UnfoldingPaper {
                color: "pink"; lines: 3; corner: 10
                width: 150; height: 132
                restAngle: -6; offsetX: -50; offsetY: -4; delayMs: 50
                settled: page.settled
            }
            UnfoldingPaper {
                color: "#FFE680"; lines: 4; corner: 10
                width: 168; height: 150
                restAngle: 0; offsetX: 0; offsetY: 8; delayMs: 0
                settled: page.settled
            }
        }

        Item { width: 1; height: 34 }

        Arrival {
            settled: page.settled
            order: 0
            width: parent.width
            height: name.implicitHeight
            Text {
                id: name
                textFormat: Text.PlainText
                width: parent.width
                text: qsTr("Tolvar")
                font.pixelSize: 24
                font.weight: Font.DemiBold
                font.letterSpacing: -0.4
                color: Theme.colors.textPrimary
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Item { width: 1; height: 8 }

        Arrival {
            settled: page.settled
            order: 1
            width: parent.width
            height: tagline.implicitHeight
            Text {
                id: tagline
                textFormat: Text.PlainText
                width: Math.min(340, parent.width)
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Notas de papel na sua área de trabalho, que você edita junto com quem convidar.")
                font.pixelSize: 15
                color: Theme.colors.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }

    actions: Arrival {
        settled: page.settled
        order: 2
        width: parent.width
        height: start.height
        InkButton {
            id: start
            objectName: "welcomeStart"
            anchors.horizontalCenter: parent.horizontalCenter
            fixedWidth: 280
            text: qsTr("Começar")
            onClicked: page.model.start()
        }
    }
}
