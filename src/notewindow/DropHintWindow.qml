import QtQuick
import Vellumix.NoteWindow

// The click-through panel under the pointer that carries the drop hint; C++
// places it and sets the project's name.
Window {
    id: root

    property string name: ""

    width: 280
    height: 40
    color: "transparent"

    DropHintLabel {
        objectName: "dropHint"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        name: root.name
        // Room for the shadow at the far end.
        maximumWidth: root.width - 8
    }
}
