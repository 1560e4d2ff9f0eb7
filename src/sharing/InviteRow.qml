import QtQuick
import Vellumix.Sharing
import Vellumix.Style
import Vellumix.Ui

// One received invitation, a row of the invitations' list: its symbol, title
// and who sent it, over "Aceitar" and "Recusar", both disabled while its
// answer is on its way; the answer goes through the list. The row is read
// out as the invitation's sentence.
Item {
    id: row

    required property int index
    required property InviteListModel invites
    required property string title
    required property string subtitle
    required property string symbol
    required property string accessibleName
    required property bool busy

    objectName: "invite:" + row.index
    // As wide as the list that shows it.
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitWidth: label.implicitWidth
    implicitHeight: stack.implicitHeight + 2 * 3
    Accessible.role: Accessible.ListItem
    Accessible.name: row.accessibleName

    Column {
        id: stack
        y: 3
        width: parent.width
        spacing: 6

        Row {
            id: label
            width: parent.width
            spacing: 6
            SymbolIcon {
                y: 1
                symbol: row.symbol
                ink: Theme.colors.textPrimary
                size: 14
            }
            Column {
                width: parent.width - 14 - parent.spacing
                spacing: 1
                Text {
                    objectName: "inviteTitle"
                    width: parent.width
                    text: row.title
                    // Typed by another person: shown as typed, never as markup.
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: Theme.sizes.bodyText
                    color: Theme.colors.textPrimary
                    Accessible.ignored: true
                }
                Text {
                    objectName: "inviteSubtitle"
                    width: parent.width
                    text: row.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Theme.sizes.captionText
                    color: Theme.colors.textSecondary
                    Accessible.ignored: true
                }
            }
        }
        Row {
            leftPadding: 26
            spacing: 6
            enabled: !row.busy
            InviteButton {
                objectName: "inviteAccept"
                prominent: true
                text: qsTr("Aceitar")
                onClicked: row.invites.accept(row.index)
            }
            InviteButton {
                objectName: "inviteDecline"
                text: qsTr("Recusar")
                onClicked: row.invites.decline(row.index)
            }
        }
    }
}
