import QtQuick
import Vellumix.Ui
import Vellumix.MainWindow

// The main window's left column: the mode segments and the new-sticky
// button, the pane of the current mode, and the footer.
Item {
    id: column

    required property LibrarySidebarView model

    Item {
        id: header
        width: column.width
        height: 36
        ModeSegments {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            symbols: column.model.modeSymbols
            labels: column.model.modeLabels
            current: column.model.mode
            onPicked: (index) => column.model.setMode(index)
        }
        StripButton {
            objectName: "newStickyButton"
            x: header.width - 8 - width
            anchors.verticalCenter: parent.verticalCenter
            symbol: "square.and.pencil"
            label: qsTr("Novo sticky")
            onClicked: column.model.newNote()
        }
    }

    Loader {
        id: pane
        y: header.height
        width: column.width
        height: footer.y - y
        sourceComponent: column.model.mode === 1 ? searchPane : column.model.mode === 2 ? pinnedPane : filesPane
    }
    Component {
        id: filesPane
        FilesPane {
            objectName: "filesPane"
            sidebar: column.model
        }
    }
    Component {
        id: searchPane
        SearchPane {
            objectName: "searchPane"
            sidebar: column.model
        }
    }
    Component {
        id: pinnedPane
        PinnedPane {
            objectName: "pinnedPane"
            sidebar: column.model
        }
    }

    SidebarFooter {
        id: footer
        y: column.height - height
        width: column.width
        height: 40
        sidebar: column.model
    }
}
