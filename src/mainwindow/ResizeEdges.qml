import QtQuick

// The frameless window's edges and corners, which resize it as the desktop does.
Item {
    id: edges

    readonly property real grip: 5

    component Edge: MouseArea {
        required property int sides
        acceptedButtons: Qt.LeftButton
        onPressed: Window.window.startSystemResize(sides)
    }

    Edge { sides: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor; x: 0; y: edges.grip; width: edges.grip; height: edges.height - 2 * edges.grip }
    Edge { sides: Qt.RightEdge; cursorShape: Qt.SizeHorCursor; x: edges.width - edges.grip; y: edges.grip; width: edges.grip; height: edges.height - 2 * edges.grip }
    Edge { sides: Qt.TopEdge; cursorShape: Qt.SizeVerCursor; x: edges.grip; y: 0; width: edges.width - 2 * edges.grip; height: edges.grip }
    Edge { sides: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor; x: edges.grip; y: edges.height - edges.grip; width: edges.width - 2 * edges.grip; height: edges.grip }
    Edge { sides: Qt.LeftEdge | Qt.TopEdge; cursorShape: Qt.SizeFDiagCursor; x: 0; y: 0; width: edges.grip; height: edges.grip }
    Edge { sides: Qt.RightEdge | Qt.BottomEdge; cursorShape: Qt.SizeFDiagCursor; x: edges.width - edges.grip; y: edges.height - edges.grip; width: edges.grip; height: edges.grip }
    Edge { sides: Qt.RightEdge | Qt.TopEdge; cursorShape: Qt.SizeBDiagCursor; x: edges.width - edges.grip; y: 0; width: edges.grip; height: edges.grip }
    Edge { sides: Qt.LeftEdge | Qt.BottomEdge; cursorShape: Qt.SizeBDiagCursor; x: 0; y: edges.height - edges.grip; width: edges.grip; height: edges.grip }
}
