import QtQuick
import Vellumix.Assistant

// The filing toast's floating panel: a transparent area with the toast at
// the bottom centre. C++ places it and hands it the view of each filing; with
// none there is no toast.
Window {
    id: toastPanel

    property FiledToastView view: null
    // Where the toast stands in the window; only there does the panel take
    // the pointer.
    readonly property rect toastArea: Qt.rect(holder.x, holder.y, holder.width, holder.height)

    width: 460
    height: 90
    color: "transparent"

    Loader {
        id: holder
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        active: toastPanel.view !== null
        sourceComponent: FiledToast {
            objectName: "filedToast"
            view: toastPanel.view
            maximumWidth: toastPanel.width
        }
    }
}
