pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.MainWindow

// The sidebar's files mode: the invitations, the scope toggle, and the
// library's tree with the pinned section above it and, below the rows, the
// zone where a dropped sticky leaves every project.
Item {
    id: pane

    required property LibrarySidebarView sidebar
    // The view of one invitation, given the invitations model's row; the
    // invitations section shows while that model has rows.
    property Component inviteRow: null

    Column {
        id: invitations
        objectName: "invitations"
        visible: pane.sidebar.inviteCount > 0
        x: 12
        width: pane.width - 24
        spacing: 4
        bottomPadding: visible ? 6 : 0
        height: visible ? implicitHeight : 0
        MicroLabel {
            text: qsTr("Convites")
        }
        Repeater {
            model: pane.sidebar.invites
            delegate: pane.inviteRow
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
        id: list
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
        section.property: "group"
        section.delegate: Item {
            id: heading
            required property string section
            width: list.width - 16
            height: section === "pinned" ? 24 : pane.sidebar.files.pinnedCount > 0 ? 10 : 0
            MicroLabel {
                visible: heading.section === "pinned"
                x: 8
                y: 4
                text: qsTr("Fixados")
            }
        }
        delegate: LibraryRowView {
            width: list.width - 16
            sidebar: pane.sidebar
            list: pane.sidebar.files
        }
        footer: NoteDropZone {
            objectName: "looseZone"
            width: list.width - 16
            height: 80
            sidebar: pane.sidebar
            project: ""
        }
    }
}
