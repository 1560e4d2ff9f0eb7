import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vellumix.Style

// A pop-up of choices: the box shows the current one and opens the list over
// itself. The list makes its rows only while it is open. Rows kept after it
// closed stay in the box's own model and are destroyed with the box once the
// window around them is half gone; once an accessibility listener is on the
// bus (dictation follows the focus through it), Qt 6.4 crashes there.
ComboBox {
    id: control

    implicitContentWidthPolicy: ComboBox.WidestText

    popup: T.Popup {
        y: 0
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                                 control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 1

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            T.ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            color: Theme.colors.surfaceRaised
            border.color: Theme.colors.borderStrong
            border.width: 1
            radius: 4
        }
    }
}
