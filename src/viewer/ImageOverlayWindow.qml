pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Vellumix.Viewer

// The zoom overlay: a dimmed screen with the image at `overlay.imageRect`.
// Everything it decides lives in ImageOverlay (image_overlay_window.h).
Window {
    id: window

    required property ImageOverlay overlay

    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool
    color: "transparent"
    opacity: window.overlay.fade
    title: qsTr("Imagem em tamanho grande")

    onClosing: (close) => {
        close.accepted = false
        window.overlay.dismiss()
    }

    Rectangle {
        objectName: "dim"
        anchors.fill: parent
        color: "black"
        opacity: window.overlay.dim
    }

    Item {
        id: frame
        objectName: "image"
        x: window.overlay.imageRect.x
        y: window.overlay.imageRect.y
        width: window.overlay.imageRect.width
        height: window.overlay.imageRect.height

        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: frame.width
                height: frame.height
                radius: window.overlay.cornerRadius
            }
        }

        Image {
            anchors.fill: parent
            source: window.overlay.imageSource
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            cache: false
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: window.overlay.dismiss()
    }

    Item {
        anchors.fill: parent
        focus: true
        Accessible.role: Accessible.Graphic
        Accessible.name: window.title
        Keys.onPressed: (event) => {
            event.accepted = window.overlay.keyPressed(event.key, event.isAutoRepeat)
        }
    }
}
