import QtQuick
import Vellumix.MainWindow

// The strip on the activity panel's left edge: dragging it left widens the
// panel, dragging it right narrows it.
Item {
    id: handle

    required property ActivityPanelModel panel

    Accessible.ignored: true

    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.SizeHorCursor
        property real startX: 0
        onPressed: (mouse) => { area.startX = area.mapToGlobal(mouse.x, 0).x; }
        onPositionChanged: (mouse) => {
            if (area.pressed) {
                const travel = area.mapToGlobal(mouse.x, 0).x - area.startX;
                if (Math.abs(travel) >= 1) {
                    handle.panel.drag(travel);
                }
            }
        }
        onReleased: handle.panel.endDrag()
        onCanceled: handle.panel.endDrag()
    }
}
