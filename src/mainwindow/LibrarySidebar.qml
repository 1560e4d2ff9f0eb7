pragma ComponentBehavior: Bound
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

    // The pane of the current mode, made as the mode turns to it: a search
    // starts with the keyboard in its field, a files pane at its top.
    Item {
        id: pane
        y: header.height
        width: column.width
        height: footer.y - y

        Repeater {
            model: column.model.mode === 0 ? 1 : 0
            FilesPane {
                objectName: "filesPane"
                width: pane.width
                height: pane.height
                sidebar: column.model
            }
        }
        Repeater {
            model: column.model.mode === 1 ? 1 : 0
            SearchPane {
                objectName: "searchPane"
                width: pane.width
                height: pane.height
                sidebar: column.model
            }
        }
        Repeater {
            model: column.model.mode === 2 ? 1 : 0
            PinnedPane {
                objectName: "pinnedPane"
                width: pane.width
                height: pane.height
                sidebar: column.model
            }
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
