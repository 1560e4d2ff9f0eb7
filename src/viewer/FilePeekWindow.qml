pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Vellumix.Viewer

// The held-key preview: an image, the pages of a PDF, or the file's name,
// type and size. Everything it decides lives in FilePeek (peek_window.h).
Window {
    id: window

    required property FilePeek peek

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    title: window.peek.fileName

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "#f0202124"
        border.color: "#40ffffff"
        clip: true

        Image {
            objectName: "peekImage"
            anchors.fill: parent
            visible: window.peek.kind === FilePeek.Image
            source: visible ? window.peek.imageSource : ""
            fillMode: Image.PreserveAspectFit
            autoTransform: true
            asynchronous: true
            cache: false
        }

        ListView {
            objectName: "peekPages"
            anchors.fill: parent
            visible: window.peek.kind === FilePeek.Pdf
            model: visible ? window.peek.pageCount : 0
            spacing: 8
            clip: true
            delegate: Image {
                required property int index
                width: ListView.view.width
                height: width * window.peek.pageAspect(index)
                source: window.peek.pageSource(index)
                sourceSize.width: width * Screen.devicePixelRatio
                fillMode: Image.PreserveAspectFit
                cache: false
            }
        }

        Column {
            objectName: "peekFile"
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 6
            visible: window.peek.kind === FilePeek.File

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: window.peek.fileName
                color: "white"
                font.pixelSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: window.peek.typeName
                color: "#d0ffffff"
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: window.peek.sizeText
                color: "#a0ffffff"
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
