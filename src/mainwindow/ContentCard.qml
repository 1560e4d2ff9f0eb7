pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Formatting
import Vellumix.MainWindow

// The rounded, shadowed card that shows the active tab, coloured like what it
// shows, with the navigation row across its top and, while a sticky's colour
// is chosen, the colour card. Its corners and edge are drawn over the content.
Item {
    id: card

    required property MainWindowView view

    SoftShadow {
        blur: 4
        offsetY: 1
        shapeRadius: 12
        color: Theme.colors.cardShadow
    }
    Rectangle {
        objectName: "cardTint"
        anchors.fill: parent
        radius: 12
        color: card.view.tintColor
    }

    TabContent {
        anchors.fill: parent
        anchors.topMargin: card.view.contentInset
        view: card.view
    }

    // While the colour card is open, a click anywhere else on the card closes it.
    MouseArea {
        objectName: "colorCardDismiss"
        anchors.fill: parent
        visible: card.view.navigation.colorCard !== null
        Accessible.ignored: true
        onClicked: card.view.navigation.closeColorCard()
    }

    NavigationRow {
        objectName: "navigationRow"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        model: card.view.navigation
        ink: card.view.cardColors.textPrimary
        restingInk: card.view.cardColors.textSecondary
        hoverFill: card.view.cardColors.hover
        dark: card.view.cardDark
    }

    // The colour card exists exactly while a colour is chosen. It springs open
    // from its top-trailing corner; with reduced motion it fades in.
    Item {
        objectName: "colorCardSlot"
        anchors.top: parent.top
        anchors.topMargin: 36
        anchors.right: parent.right
        anchors.rightMargin: 8
        width: childrenRect.width
        height: childrenRect.height

        Repeater {
            model: card.view.navigation.colorCard ? [card.view.navigation.colorCard] : []
            ColorCard {
                id: shown
                required property ColorCardModel modelData
                model: modelData
                transformOrigin: Item.TopRight
                onCloseRequested: card.view.navigation.closeColorCard()
                Component.onCompleted: Motion.reduceMotion ? fadeIn.start() : popIn.start()
                NumberAnimation {
                    id: fadeIn
                    target: shown
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: Motion.fadeMs
                    easing: Motion.easeOut
                }
                ParallelAnimation {
                    id: popIn
                    NumberAnimation { target: shown; property: "scale"; from: 0.4; to: 1; duration: 450; easing.type: Easing.OutBack }
                    NumberAnimation { target: shown; property: "opacity"; from: 0; to: 1; duration: 200; easing: Motion.easeOut }
                }
            }
        }
    }

    CardCorners {
        anchors.fill: parent
        radius: 12
        outside: Theme.colors.mainChrome
        edge: Theme.colors.cardEdge
        edgeWidth: 1 / Math.max(Screen.devicePixelRatio, 1)
    }
}
