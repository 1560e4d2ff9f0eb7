pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Formatting
import Vellumix.Sharing

// A share sheet in a small window of its own beside the button it was opened
// from, so that a narrow sticky does not clip it. A click outside or Escape
// asks the sheet to close.
AnchoredPopup {
    id: popover

    required property ShareSheetCore sheet
    property SharePeopleModel recents: null

    onDismissed: popover.sheet.dismiss()
    // Named after its sheet, so that the desktop (and a screen reader) can tell it.
    onWindowChanged: {
        if (popover.window) {
            popover.window.title = popover.sheet.title
        }
    }

    content: Component {
        ShareSheetView {
            sheet: popover.sheet
            recents: popover.recents
        }
    }
}
