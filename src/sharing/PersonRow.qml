import QtQuick
import QtQuick.Templates as T
import Vellumix.Sharing
import Vellumix.Style
import Vellumix.Ui

// One person of a share sheet: the avatar, the name (or address) over a
// second line, and the row's control at the end: a spinner while its
// request runs, a link-style button to remove or cancel, or the plus of a
// recent collaborator.
Item {
    id: row

    required property string title
    required property string detail
    required property string initials
    required property color fill
    required property color ink
    required property url photo
    required property int trailing
    required property string actionLabel
    required property string accessible

    signal activated()

    implicitHeight: Math.max(avatar.height, lines.implicitHeight)

    MemberAvatar {
        id: avatar
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        initials: row.initials
        fill: row.fill
        ink: row.ink
        photo: row.photo
        size: 24
    }
    Column {
        id: lines
        anchors.left: avatar.right
        anchors.leftMargin: 8
        anchors.right: endControl.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        Text {
            objectName: "personTitle"
            textFormat: Text.PlainText
            width: parent.width
            text: row.title
            font.pixelSize: Theme.sizes.bodyText
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: text.length > 0
            text: row.detail
            font.pixelSize: Theme.sizes.captionText
            color: Theme.colors.textSecondary
            elide: Text.ElideRight
        }
    }
    Item {
        id: endControl
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.trailing === SharePeopleModel.Busy ? spinner.width
             : row.trailing === SharePeopleModel.Invite ? plus.width
             : row.trailing === SharePeopleModel.None ? 0 : link.implicitWidth
        height: Math.max(spinner.height, link.implicitHeight)

        Spinner {
            id: spinner
            objectName: "personBusy"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            visible: row.trailing === SharePeopleModel.Busy
            running: visible
        }
        SymbolIcon {
            id: plus
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: row.trailing === SharePeopleModel.Invite
            symbol: "plus.circle"
            ink: Theme.colors.textSecondary
            size: 14
        }
        T.AbstractButton {
            id: link
            objectName: "personAction"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: row.trailing === SharePeopleModel.Remove || row.trailing === SharePeopleModel.Cancel
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            implicitWidth: link.contentItem.implicitWidth
            implicitHeight: link.contentItem.implicitHeight
            Accessible.name: row.accessible
            contentItem: Text {
                textFormat: Text.PlainText
                text: row.actionLabel
                font.pixelSize: Theme.sizes.smallText
                font.underline: link.hovered
                font.weight: Font.Medium
                color: Theme.colors.textPrimary
            }
            onClicked: row.activated()
        }
    }
}
