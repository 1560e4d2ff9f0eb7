import QtQuick
import Vellumix.Style

// A section label of the review's sidebar.
Text {
    textFormat: Text.PlainText
    leftPadding: 10
    rightPadding: 10
    bottomPadding: 6
    color: Theme.colors.textSecondary
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.66
}
