import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// The foot of the sidebar: the account menu with the user's name, help and
// the assistant's settings.
Item {
    id: footer

    required property LibrarySidebarView sidebar

    implicitHeight: 40

    Pressable {
        id: account
        objectName: "accountMenu"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: footer.sidebar.userName
        onClicked: {
            const at = mapToGlobal(0, height);
            footer.sidebar.showAccountMenu(at.x, at.y);
        }
        contentItem: Row {
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, footer.width - 120)
                text: footer.sidebar.userName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.colors.textPrimary
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.up.chevron.down"
                size: 9
                ink: Theme.colors.textSecondary
            }
        }
    }

    StripButton {
        id: help
        objectName: "helpButton"
        x: settings.x - 4 - width
        anchors.verticalCenter: parent.verticalCenter
        symbol: "questionmark.circle"
        label: qsTr("Ajuda")
        enabled: footer.sidebar.helpEnabled
        onClicked: footer.sidebar.help()
    }
    StripButton {
        id: settings
        objectName: "settingsButton"
        x: footer.width - 10 - width
        anchors.verticalCenter: parent.verticalCenter
        symbol: "gearshape"
        label: qsTr("Ajustes")
        enabled: footer.sidebar.settingsEnabled
        onClicked: footer.sidebar.settings()
    }
}
