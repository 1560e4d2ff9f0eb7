import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// The rounded, shadowed card that shows the active tab, coloured like what it
// shows. Its corners and edge are drawn over the content.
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

    CardCorners {
        anchors.fill: parent
        radius: 12
        outside: Theme.colors.mainChrome
        edge: Theme.colors.cardEdge
        edgeWidth: 1 / Math.max(Screen.devicePixelRatio, 1)
    }
}
