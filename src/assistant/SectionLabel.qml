import QtQuick
import Vellumix.Style

// The small upper-case title of a block.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.8
    font.capitalization: Font.AllUppercase
    color: Theme.colors.textSecondary
}
