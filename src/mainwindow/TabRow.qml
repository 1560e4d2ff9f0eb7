pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// The tab area: the tabs, all equally wide, then the new-tab button, in a row
// that scrolls sideways when it does not fit; items dragged from this
// application's lists drop between two tabs.
Item {
    id: area

    required property MainWindowView view

    onWidthChanged: view.tabAreaWidth = width
    Component.onCompleted: view.tabAreaWidth = width

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: tabs.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: false

        Row {
            id: tabs
            height: scroller.height
            spacing: 2

            Repeater {
                model: area.view.tabs
                delegate: TabDelegate {
                    view: area.view
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                }
            }
            StripButton {
                objectName: "newTabButton"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "plus"
                label: qsTr("Nova aba")
                onClicked: area.view.newTab()
            }
        }

        Rectangle {
            visible: area.view.dropSlot >= 0
            x: area.view.indicatorX
            anchors.verticalCenter: tabs.verticalCenter
            width: 2
            height: 22
            radius: 1
            color: Theme.colors.textPrimary
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["dev.tarno.vellumix.item"]
        onEntered: (drag) => area.view.dropMoved(drag.x + scroller.contentX)
        onPositionChanged: (drag) => area.view.dropMoved(drag.x + scroller.contentX)
        onExited: area.view.dropLeft()
        onDropped: (drop) => {
            area.view.dropped(drop.x + scroller.contentX, drop.getDataAsString("dev.tarno.vellumix.item"),
                              drop.source !== null);
            drop.accept(Qt.MoveAction);
        }
    }
}
