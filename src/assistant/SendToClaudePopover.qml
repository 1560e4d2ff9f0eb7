pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Assistant
import Vellumix.Formatting

// The send-to-Claude sheet of one sticky in a small window of its own beside
// the sticky's menu button, so that a narrow sticky does not clip it. A click
// outside or Escape asks the sheet to close.
AnchoredPopup {
    id: popover

    required property SendToClaudeSheet sheet

    onDismissed: popover.sheet.dismiss()

    content: Component {
        SendToClaudeSheetView {
            sheet: popover.sheet
        }
    }
}
