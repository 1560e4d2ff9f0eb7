import QtQuick
import QtQuick.Controls
import Vellumix.Style
import Vellumix.MainWindow

// The main window's three prompts, each open exactly while the model asks
// for it: a folder action that failed, a notice about a project, and the
// confirmation before a project is deleted.
Item {
    id: prompts

    required property MainWindowView view

    component Prompt: Dialog {
        required property bool wanted
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent.width - 48, 380)
        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()
    }

    Prompt {
        objectName: "folderErrorPrompt"
        wanted: prompts.view.folderError.length > 0
        title: qsTr("Não deu certo")
        standardButtons: Dialog.Ok
        onClosed: if (wanted) prompts.view.dismissFolderError()
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: prompts.view.folderError
            textFormat: Text.PlainText
        }
    }

    Prompt {
        objectName: "projectNoticePrompt"
        wanted: prompts.view.projectNotice.length > 0
        title: qsTr("Sticky no projeto")
        standardButtons: Dialog.Ok
        onClosed: if (wanted) prompts.view.dismissProjectNotice()
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: prompts.view.projectNotice
            textFormat: Text.PlainText
        }
    }

    Prompt {
        id: confirmation
        objectName: "deletePrompt"
        wanted: prompts.view.confirmingDelete
        title: prompts.view.deleteTitle
        property bool confirmed: false
        onOpened: confirmed = false
        onClosed: confirmed ? prompts.view.confirmDelete() : (wanted ? prompts.view.cancelDelete() : undefined)
        Column {
            width: parent.width
            spacing: 16
            Label {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Ele some para todas as pessoas do projeto. Os stickies continuam com cada uma.")
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Button {
                    text: qsTr("Cancelar")
                    onClicked: confirmation.close()
                }
                Button {
                    objectName: "deleteProjectButton"
                    text: qsTr("Apagar projeto")
                    palette.buttonText: Theme.colors.danger
                    onClicked: {
                        confirmation.confirmed = true;
                        confirmation.close();
                    }
                }
            }
        }
    }
}
