import QtQuick
import Vellumix.Style
import Vellumix.Ui

// A button that reads as a link: its text only, underlined under the pointer
// and paler while held down.
Pressable {
    id: control

    pressScale: 1
    pressOpacity: 1
    fadeMs: 0
    Accessible.role: Accessible.Button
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
