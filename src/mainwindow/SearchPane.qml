pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// The sidebar's search mode: the field, the note when the service is out of
// reach, and the list: the service's hits once they answer the query, the
// library's own matches until then.
Item {
    id: pane

    required property LibrarySidebarView sidebar

    Rectangle {
        id: fieldRow
        x: 10
        width: pane.width - 20
        height: 30
        radius: 8
        color: Theme.colors.hover

        SymbolIcon {
            id: glass
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            symbol: "magnifyingglass"
            size: 14
            ink: Theme.colors.textSecondary
        }
        T.TextField {
            id: field
            objectName: "searchField"
            x: glass.x + glass.width + 6
            width: (clear.visible ? clear.x - 6 : fieldRow.width - 10) - x
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: contentHeight + topPadding + bottomPadding
            text: pane.sidebar.query
            font.pixelSize: 14
            color: Theme.colors.textPrimary
            selectionColor: Theme.colors.selection
            selectedTextColor: Theme.colors.textPrimary
            selectByMouse: true
            Accessible.name: qsTr("Buscar")
            onTextEdited: pane.sidebar.setQuery(text)
            onAccepted: pane.sidebar.openFirst()

            Text {
                visible: field.text.length === 0
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Buscar")
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.colors.textTertiary
            }
        }
        Pressable {
            id: clear
            objectName: "clearSearch"
            visible: pane.sidebar.query.length > 0
            x: fieldRow.width - 10 - width
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 16
            implicitHeight: 16
            tip: qsTr("Limpar a busca")
            Accessible.name: tip
            onClicked: pane.sidebar.setQuery("")
            contentItem: SymbolIcon {
                anchors.centerIn: parent
                symbol: "xmark.circle.fill"
                size: 14
                ink: Theme.colors.textTertiary
            }
        }
    }

    Text {
        id: offline
        objectName: "offlineNote"
        visible: pane.sidebar.offlineNote
        x: 16
        y: fieldRow.height + 6
        width: pane.width - 32
        height: visible ? implicitHeight : 0
        text: qsTr("Sem conexão: buscando só nos títulos")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.colors.textSecondary
    }

    // A search limited to the active tab's board or project says so, and
    // offers to look everywhere.
    Item {
        id: scope
        objectName: "searchScope"
        visible: pane.sidebar.scopeNote.length > 0
        x: 16
        y: offline.y + offline.height + (offline.visible ? 4 : 0)
        width: pane.width - 32
        height: visible ? Math.max(scopeText.implicitHeight, everywhere.implicitHeight) : 0

        Text {
            id: scopeText
            objectName: "scopeNote"
            anchors.left: parent.left
            anchors.right: everywhere.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: pane.sidebar.scopeNote
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            color: Theme.colors.textSecondary
        }
        Pressable {
            id: everywhere
            objectName: "searchEverywhere"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: qsTr("Buscar em tudo")
            onClicked: pane.sidebar.searchEverywhere()
            background: Rectangle {
                radius: Theme.sizes.controlRadius
                color: everywhere.hovered ? Theme.colors.fillHover : Theme.colors.fill
            }
            contentItem: Text {
                topPadding: 3
                bottomPadding: 3
                leftPadding: 8
                rightPadding: 8
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Buscar em tudo")
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colors.textPrimary
            }
        }
    }

    ListView {
        id: hits
        objectName: "searchHits"
        visible: pane.sidebar.remoteShown
        y: scope.y + scope.height + 6
        width: pane.width
        height: pane.height - y
        clip: true
        spacing: 1
        leftMargin: 8
        rightMargin: 8
        boundsBehavior: Flickable.StopAtBounds
        model: pane.sidebar.hits
        delegate: SearchResultRow {
            width: hits.width - 16
            sidebar: pane.sidebar
        }
    }

    ListView {
        id: rows
        objectName: "searchRows"
        visible: !pane.sidebar.remoteShown
        y: hits.y
        width: pane.width
        height: hits.height
        clip: true
        spacing: 1
        leftMargin: 8
        rightMargin: 8
        boundsBehavior: Flickable.StopAtBounds
        model: pane.sidebar.searchRows
        delegate: LibraryRowView {
            width: rows.width - 16
            sidebar: pane.sidebar
            list: pane.sidebar.searchRows
        }
    }

    // Shown only while the list is empty, so in the list's first place.
    Text {
        objectName: "nothingFound"
        visible: pane.sidebar.nothingFound
        y: hits.y
        width: pane.width
        topPadding: 12
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Nada encontrado.")
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: Theme.colors.textSecondary
    }

    Component.onCompleted: field.forceActiveFocus()
}
