pragma Singleton
import QtQuick
import Vellumix.Style

// The named colours of the main window's chrome and lists, and the spring of
// the segmented control's thumb. Each colour follows the theme's appearance.
QtObject {
    readonly property color canvas: Theme.colors.mainChrome
    readonly property color panel: Theme.colors.mainPanel
    readonly property color boardCanvas: Theme.colors.boardCanvas
    readonly property color cardEdge: Theme.colors.cardEdge
    readonly property color cardShadow: Theme.colors.cardShadow
    readonly property color activeTab: Theme.colors.activeTab
    readonly property color border: Theme.colors.border
    readonly property color textPrimary: Theme.colors.textPrimary
    readonly property color textSecondary: Theme.colors.textSecondary
    readonly property color textTertiary: Theme.colors.textTertiary
    readonly property color selection: Theme.colors.selection
    readonly property color hover: Theme.colors.hover

    // The thumb's spring: response and damping.
    readonly property real pillResponse: 0.38
    readonly property real pillDamping: 0.86
}
