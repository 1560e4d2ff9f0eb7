import QtQuick
import Vellumix.MainWindow

// The 6-point strip between the sidebar and the content card: dragging it
// sets the sidebar's width.
Item {
    id: handle

    required property MainWindowView view

    Accessible.ignored: true

    HoverHandler {
        cursorShape: Qt.SplitHCursor
    }
    DragHandler {
        target: null
        yAxis.enabled: false
        dragThreshold: 1
        // In the window's coordinates: the handle itself moves with the width.
        onCentroidChanged: if (active) handle.view.dragSidebar(centroid.scenePosition.x - centroid.scenePressPosition.x)
        onActiveChanged: if (!active) handle.view.endSidebarDrag()
    }
}
