import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// A button that reads as a link: its text only, underlined under the pointer.
T.Button {
    id: control

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: text

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font.pixelSize: 13
        font.underline: control.hovered
        color: Theme.colors.textPrimary
        opacity: control.down ? 0.6 : 1
    }
}
