pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Ui
import Vellumix.MainWindow

// The main window's left column: the mode segments and the new-sticky
// button, the pane of the current mode, and the footer.
Item {
    id: sidebar

    required property LibrarySidebarView model

    Item {
        id: header
        width: sidebar.width
        height: 36
        ModeSegments {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            symbols: sidebar.model.modeSymbols
            labels: sidebar.model.modeLabels
            current: sidebar.model.mode
            onPicked: (index) => sidebar.model.setMode(index)
        }
        StripButton {
            objectName: "newStickyButton"
            x: header.width - 8 - width
            anchors.verticalCenter: parent.verticalCenter
            symbol: "square.and.pencil"
            label: qsTr("Novo sticky")
            onClicked: sidebar.model.newNote()
        }
    }

    Loader {
        id: pane
        y: header.height
        width: sidebar.width
        height: footer.y - y
        sourceComponent: sidebar.model.mode === 1 ? searchPane : sidebar.model.mode === 2 ? pinnedPane : filesPane
    }
    Component {
        id: filesPane
        FilesPane {
            objectName: "filesPane"
            sidebar: sidebar.model
        }
    }
    Component {
        id: searchPane
        SearchPane {
            objectName: "searchPane"
            sidebar: sidebar.model
        }
    }
    Component {
        id: pinnedPane
        PinnedPane {
            objectName: "pinnedPane"
            sidebar: sidebar.model
        }
    }

    SidebarFooter {
        id: footer
        y: sidebar.height - height
        width: sidebar.width
        height: 40
        sidebar: sidebar.model
    }
}
