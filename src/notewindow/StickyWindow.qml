import QtQuick
import Vellumix.NoteWindow

// One sticky on the desktop. The window is made before its controller, which
// is set once; the scene (StickyStage) comes with it. The controller decides;
// the views only lay out and bind.
Window {
    id: root

    property NoteWindowController controller: null

    color: "transparent"
    title: qsTr("Nota")

    // Holds the keyboard while the page must not have it (the undo pill), so
    // that no key reaches the page meanwhile.
    Item {
        objectName: "keySink"
        activeFocusOnTab: false
    }

    Loader {
        anchors.fill: parent
        active: root.controller !== null
        sourceComponent: StickyStage {
            controller: root.controller
        }
    }
}
