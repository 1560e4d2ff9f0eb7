import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Onboarding

// The tour: three cards, one at a time, with page dots, "Pular" (Escape) and
// "Próximo" (Return). The current card is the model's; the buttons only ask
// the model to move on.
Item {
    id: page

    required property OnboardingModel model

    readonly property bool active: enabled && visible

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.active
        onActivated: page.model.next()
    }
    Shortcut {
        sequence: "Escape"
        enabled: page.active
        onActivated: page.model.skip()
    }

    Item {
        id: cards
        x: 44
        width: page.width - 88
        height: 340
        y: 52 + Math.max(0, (dots.y - 22 - 52 - height) / 2)

        Repeater {
            model: [
                [qsTr("Ctrl+N cria uma nota", "Onboarding tour card title. Ctrl+N is the keyboard shortcut: keep it as is, at the start."),
                 qsTr("Uma folha nova pula na tela, pronta para escrever.")],
                [qsTr("Projetos, e o sticky puxado para fora"),
                 qsTr("Organize os stickies em projetos na lista da janela principal. Arraste um para fora e ele fica solto na tela.")],
                [qsTr("Tags, links e gráficos"),
                 qsTr("Status, menções, links entre notas e gráficos. Recolha as tags em pontinhos para ver só o texto.")]
            ]
            PageTurn {
                id: turn
                required property int index
                required property var modelData
                width: cards.width
                height: cards.height
                shown: page.model.tourPage === index
                sourceComponent: TourCard {
                    width: turn.width
                    title: turn.modelData[0]
                    body: turn.modelData[1]
                    scene: turn.index === 0 ? newNote : turn.index === 1 ? tearOff : tags
                }
            }
        }
    }

    Component { id: newNote; NewNoteScene {} }
    Component { id: tearOff; TearOffScene {} }
    Component { id: tags; TagsScene {} }

    Row {
        id: dots
        objectName: "tourDots"
        anchors.horizontalCenter: parent.horizontalCenter
        y: buttons.y - 22 - height
        spacing: 6
        Accessible.role: Accessible.Indicator
        Accessible.name: page.model.tourPageLabel
        Repeater {
            model: page.model.tourPageCount
            Rectangle {
                required property int index
                width: 16
                height: 3
                radius: 2
                color: index === page.model.tourPage ? Theme.colors.ink : Theme.colors.textTertiary
                Accessible.ignored: true
            }
        }
    }

    Item {
        id: buttons
        x: 44
        width: page.width - 88
        height: 44
        y: page.height - 36 - height

        T.Button {
            id: skip
            objectName: "tourSkip"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Pular")
            focusPolicy: Qt.NoFocus
            Accessible.name: text
            implicitWidth: skip.implicitContentWidth
            implicitHeight: skip.implicitContentHeight
            contentItem: Text {
                textFormat: Text.PlainText
                text: skip.text
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Theme.colors.textSecondary
                opacity: skip.down ? 0.6 : 1
            }
            onClicked: page.model.skip()
        }
        InkButton {
            objectName: "tourNext"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            fixedWidth: 150
            text: qsTr("Próximo")
            onClicked: page.model.next()
        }
    }
}
