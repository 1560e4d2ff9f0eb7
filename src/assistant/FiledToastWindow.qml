import QtQuick
import Vellumix.Assistant

// The filing toast's floating panel: a transparent area with the toast at
// the bottom centre. C++ places it and hands it the view of each filing.
Window {
    id: root

    property FiledToastView view: null
    // Where the toast stands in the window; only there does the panel take
    // the pointer.
    readonly property rect toastArea: Qt.rect(toast.x, toast.y, toast.width, toast.height)

    width: 460
    height: 90
    color: "transparent"

    FiledToast {
        id: toast
        objectName: "filedToast"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        view: root.view
        maximumWidth: root.width
        visible: root.view !== null
    }
}
