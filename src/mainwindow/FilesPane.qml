pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.MainWindow
import Vellumix.Style

// The sidebar's files mode: the invitations, the scope toggle, and the
// library's tree with the pinned section above it and, below the rows, the
// zone where a dropped sticky leaves every project.
Item {
    id: pane

    required property LibrarySidebarView sidebar

    // The invitations, while there are any: the heading with the badge of
    // their count, then their rows, which fade in when they arrive and out
    // when they are answered.
    Column {
        id: invitations
        objectName: "invitations"
        visible: pane.sidebar.inviteCount > 0
        x: 12
        width: pane.width - 24
        spacing: 4
        bottomPadding: visible ? 6 : 0
        height: visible ? implicitHeight : 0
        Item {
            width: invitations.width
            height: Math.max(inviteHeading.implicitHeight, badge.height)
            MicroLabel {
                id: inviteHeading
                anchors.left: parent.left
                anchors.right: badge.left
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: qsTr("Convites")
            }
            Loader {
                id: badge
                objectName: "inviteBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: pane.sidebar.inviteBadge
                // The badge shows the number it is given.
                onLoaded: badge.item.count = Qt.binding(() => pane.sidebar.inviteCount)
            }
        }
        ListView {
            objectName: "inviteRows"
            width: invitations.width
            height: contentHeight
            interactive: false
            model: pane.sidebar.invites
            delegate: pane.sidebar.inviteRow
            add: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.reduceMotion ? 0 : Motion.fadeMs; easing: Motion.fadeEasing }
            }
            remove: Transition {
                NumberAnimation { property: "opacity"; to: 0; duration: Motion.reduceMotion ? 0 : Motion.fadeMs; easing: Motion.fadeEasing }
            }
            displaced: Transition {
                NumberAnimation { property: "y"; duration: Motion.reduceMotion ? 0 : Motion.fadeMs; easing: Motion.fadeEasing }
            }
        }
    }

    ScopeToggle {
        id: scope
        objectName: "scopeToggle"
        visible: pane.sidebar.scopeShown
        y: invitations.height
        x: 8
        width: pane.width - 16
        height: visible ? 26 : 0
        scoped: pane.sidebar.scoped
        label: pane.sidebar.scopeLabel
        onClicked: pane.sidebar.toggleScope()
    }

    ListView {
        id: filesView
        objectName: "filesList"
        y: scope.y + scope.height + (scope.visible ? 4 : 0)
        width: pane.width
        height: pane.height - y
        clip: true
        spacing: 1
        leftMargin: 8
        rightMargin: 8
        bottomMargin: 12
        boundsBehavior: Flickable.StopAtBounds
        model: pane.sidebar.files
        delegate: LibraryRowView {
            id: fileRow
            width: filesView.width - 16
            sidebar: pane.sidebar
            list: pane.sidebar.files
            // The pinned section's heading above the first row, a clear gap
            // between that section and the tree, the loose zone below the last.
            gapAbove: index === 0 && list.pinnedCount > 0 ? 24 : index > 0 && index === list.pinnedCount ? 10 : 0
            gapBelow: fileRow.last ? 80 : 0

            MicroLabel {
                objectName: "pinnedHeading"
                visible: fileRow.index === 0 && fileRow.list.pinnedCount > 0
                x: 8
                y: 4
                text: qsTr("Fixados")
            }
            NoteDropZone {
                objectName: "looseZone"
                visible: fileRow.gapBelow > 0
                y: fileRow.height - fileRow.gapBelow
                width: fileRow.width
                height: fileRow.gapBelow
                sidebar: pane.sidebar
                project: ""
            }
        }
    }
}
