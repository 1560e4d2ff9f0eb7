import QtQuick

// One sticky on the desktop: a transparent window that receives its scene
// (StickyStage) together with its controller.
Window {
    color: "transparent"
    title: qsTr("Nota")

    // Holds the keyboard while the page must not have it (the undo pill), so
    // that no key reaches the page meanwhile.
    Item {
        objectName: "keySink"
        activeFocusOnTab: false
    }
}
