pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vellumix.Style
import Vellumix.Ui

// A pop-up of choices: the box shows the current one and opens the list over
// itself. It draws itself from the theme, so it matches the window it sits in
// whatever the desktop's widget style and palette say, and it is as wide as
// its longest choice, so picking another never cuts a label short. The list
// makes its rows only while it is open. Rows kept after it closed stay in the
// box's own model and are destroyed with the box once the window around them
// is half gone; once an accessibility listener is on the bus (dictation
// follows the focus through it), Qt 6.4 crashes there.
T.ComboBox {
    id: control

    // The advance of the longest choice, in the box's font.
    readonly property real widestText: {
        if (!control.model) {
            return 0;
        }
        let widest = 0;
        for (let i = 0; i < control.count; ++i) {
            widest = Math.max(widest, metrics.advanceWidth(control.textAt(i)));
        }
        return Math.ceil(widest);
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            widestText + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8 + indicator.width + 6
    font.pixelSize: Theme.sizes.bodyText
    hoverEnabled: true

    // A thin bar beside a list longer than the window, while it scrolls.
    component ChoiceIndicator: T.ScrollIndicator {
        id: bar
        padding: 2
        contentItem: Rectangle {
            implicitWidth: 3
            radius: 1.5
            visible: bar.size < 1
            opacity: bar.active ? 1 : 0
            color: Theme.colors.textTertiary
        }
    }

    FontMetrics {
        id: metrics
        font: control.font
    }

    background: Rectangle {
        implicitWidth: 96
        implicitHeight: Theme.sizes.controlSize
        radius: Theme.sizes.controlRadius
        opacity: control.enabled ? 1 : 0.6
        color: control.down ? Theme.colors.fillHover
             : control.hovered ? Qt.tint(Theme.colors.fill, Theme.colors.hover) : Theme.colors.fill
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.colors.ink : Theme.colors.border
    }

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: control.enabled ? Theme.colors.textPrimary : Theme.colors.textTertiary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    indicator: SymbolIcon {
        x: control.width - width - 8
        y: (control.height - height) / 2
        symbol: "chevron.down"
        size: 10
        ink: control.enabled ? Theme.colors.textSecondary : Theme.colors.textTertiary
    }

    delegate: T.ItemDelegate {
        id: row

        required property int index

        width: ListView.view ? ListView.view.width : implicitWidth
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: Theme.sizes.controlSize
        leftPadding: 8
        rightPadding: 8
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        font: control.font

        contentItem: Text {
            text: control.textAt(row.index)
            font.pixelSize: row.font.pixelSize
            font.weight: control.currentIndex === row.index ? Font.DemiBold : Font.Normal
            color: Theme.colors.textPrimary
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        background: Rectangle {
            radius: Theme.sizes.controlRadius - 2
            color: row.highlighted ? Theme.colors.selection : "transparent"
        }
    }

    popup: T.Popup {
        y: 0
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                                 control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 3

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            T.ScrollIndicator.vertical: ChoiceIndicator {}
        }
        background: Rectangle {
            color: Theme.colors.surfaceRaised
            border.color: Theme.colors.borderStrong
            border.width: 1
            radius: Theme.sizes.controlRadius
        }
    }
}
