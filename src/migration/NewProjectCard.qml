import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A suggested new project awaiting the user's decision: create it, merge
// its stickies into an existing project, or leave them without one.
Rectangle {
    id: root

    // key, sentence, why, merges (id, name) and canMerge, escaped for rich
    // text where marked.
    required property var card

    signal accept()
    signal merge(string projectId)
    signal leaveLoose()

    implicitHeight: Math.max(description.implicitHeight, actions.implicitHeight) + 24
    radius: 14
    color: Theme.colors.bgChrome

    Text {
        id: description
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: actions.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.StyledText
        wrapMode: Text.WordWrap
        text: "<b>" + root.card.sentenceHtml + "</b> <font color=\"" + Theme.colors.textSecondary + "\">"
              + root.card.whyHtml + "</font>"
        color: Theme.colors.textPrimary
        font.pixelSize: 14
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Pressable {
            objectName: "createButton"
            Accessible.name: qsTr("Criar")
            Accessible.role: Accessible.Button
            implicitWidth: implicitContentWidth + 24
            implicitHeight: 30
            background: Rectangle {
                radius: height / 2
                color: Theme.colors.ink
            }
            contentItem: Text {
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Criar")
                color: Theme.colors.onInk
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            onClicked: root.accept()
        }
        MenuButton {
            objectName: "mergeButton"
            text: qsTr("Juntar com…")
            implicitHeight: 30
            inset: 12
            fontSize: 13
            fill: Theme.colors.fillHover
            enabled: root.card.canMerge
            menu: mergeMenu
        }
        Pressable {
            objectName: "leaveLooseButton"
            Accessible.name: qsTr("Deixar solto")
            Accessible.role: Accessible.Button
            implicitWidth: implicitContentWidth + 24
            implicitHeight: 30
            contentItem: Text {
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Deixar solto")
                color: Theme.colors.textSecondary
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            onClicked: root.leaveLoose()
        }
    }
    ChoiceMenu {
        id: mergeMenu
        choices: root.card.merges
        onChosen: index => root.merge(root.card.merges[index].id)
    }
}
