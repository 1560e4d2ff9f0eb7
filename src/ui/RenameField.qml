import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Ui

// The text field that replaces a name while it is renamed in place. It
// starts with the name selected and the keyboard, and ends exactly once:
// Return and the loss of focus commit the text as typed, Escape cancels.
// Whoever shows it decides what a commit does, and discards the field when
// the rename ends.
T.TextField {
    id: field

    required property string initial
    property int size: 13
    property int weight: Font.Medium
    property color ink: Theme.colors.textPrimary

    signal committed(string text)
    signal cancelled()

    implicitWidth: Math.max(80, contentWidth + leftPadding + rightPadding)
    implicitHeight: contentHeight + topPadding + bottomPadding
    leftPadding: 4
    rightPadding: 4
    topPadding: 2
    bottomPadding: 2
    font.pixelSize: size
    font.weight: weight
    color: ink
    selectionColor: Theme.colors.selection
    selectedTextColor: ink
    selectByMouse: true
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: initial

    background: Rectangle {
        radius: 4
        color: Qt.rgba(field.ink.r, field.ink.g, field.ink.b, 0.06)
        border.width: 1
        border.color: Qt.rgba(field.ink.r, field.ink.g, field.ink.b, 0.35)
    }

    RenameLatch {
        id: latch
        onCommitted: (text) => field.committed(text)
        onCancelled: field.cancelled()
    }

    Component.onCompleted: {
        text = initial;
        selectAll();
        forceActiveFocus();
    }
    onAccepted: latch.submit(text)
    Keys.onEscapePressed: (event) => {
        event.accepted = true;
        latch.escape();
    }
    onActiveFocusChanged: if (!activeFocus) latch.focusLost(text)
}
