pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Sharing
import Vellumix.Style

// The files pane's invitations while there are any: the heading "Convites"
// with the badge of their count, then one row per invitation in the store's
// order. Rows fade in when they arrive and out when they are answered.
Column {
    id: section

    required property InviteListModel invites

    visible: section.invites.count > 0
    spacing: 4
    leftPadding: 12
    rightPadding: 12
    bottomPadding: 6

    Item {
        width: section.width - section.leftPadding - section.rightPadding
        height: Math.max(heading.implicitHeight, badge.implicitHeight)
        Text {
            id: heading
            anchors.left: parent.left
            anchors.right: badge.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Convites")
            elide: Text.ElideRight
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
            font.capitalization: Font.AllUppercase
            color: Theme.colors.textSecondary
        }
        InviteBadge {
            id: badge
            objectName: "inviteBadge"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            count: section.invites.count
        }
    }

    ListView {
        objectName: "inviteRows"
        width: section.width - section.leftPadding - section.rightPadding
        height: contentHeight
        interactive: false
        model: section.invites
        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.reduceMotion ? 0 : Motion.fadeMs; easing: Motion.fadeEasing }
        }
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: Motion.reduceMotion ? 0 : Motion.fadeMs; easing: Motion.fadeEasing }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: Motion.reduceMotion ? 0 : Motion.fadeMs; easing: Motion.fadeEasing }
        }
        delegate: InviteRow {
            width: ListView.view.width
        }
    }
}
