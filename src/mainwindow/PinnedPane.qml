pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.MainWindow

// The sidebar's pinned mode: the pins in the user's order, which a drag
// reorders; when nothing is pinned, how to pin.
Item {
    id: pane

    required property LibrarySidebarView sidebar

    Text {
        objectName: "pinnedEmpty"
        visible: pane.sidebar.pinned.count === 0
        x: 20
        y: 20
        width: pane.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("Fixe um sticky, um Board ou um projeto pelo ⋯, pelo botão direito ou pelo Ctrl+K: ele fica no topo da lista.")
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: Theme.colors.textSecondary
    }

    ListView {
        id: pinnedView
        objectName: "pinnedList"
        visible: pane.sidebar.pinned.count > 0
        anchors.fill: parent
        clip: true
        spacing: 1
        leftMargin: 8
        rightMargin: 8
        boundsBehavior: Flickable.StopAtBounds
        model: pane.sidebar.pinned
        delegate: LibraryRowView {
            id: pin
            width: pinnedView.width - 16
            sidebar: pane.sidebar
            list: pane.sidebar.pinned
            tearOff: false
            z: mover.active ? 1 : 0
            transform: Translate {
                y: mover.active ? mover.translation.y : 0
            }

            DragHandler {
                id: mover
                target: null
                xAxis.enabled: false
                onActiveChanged: {
                    if (active) {
                        return;
                    }
                    // Where the pointer let go, in the rows as listed before the move.
                    const y = pin.y + pin.height / 2 + translation.y;
                    const over = pinnedView.indexAt(8, y);
                    let to = over;
                    if (over < 0) {
                        to = y < 0 ? 0 : pinnedView.count;
                    } else {
                        const item = pinnedView.itemAtIndex(over);
                        if (item && y > item.y + item.height / 2) {
                            to = over + 1;
                        }
                    }
                    pane.sidebar.movePin(pin.index, to);
                }
            }
        }
    }
}
