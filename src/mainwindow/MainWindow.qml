pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.MainWindow

// The main window: the tab strip across the top as its title bar, and below
// it the content card with the active tab's content. Frameless: the strip
// moves the window and the edges resize it.
Window {
    id: root

    required property MainWindowView view

    color: Theme.colors.mainChrome
    minimumWidth: 720
    minimumHeight: 480

    TabStrip {
        id: strip
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        view: root.view
    }

    Item {
        id: columns
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ContentCard {
            objectName: "contentCard"
            x: root.view.cardLeft
            width: Math.max(0, columns.width - root.view.cardLeft - root.view.cardRight)
            height: Math.max(0, columns.height - root.view.cardBottom)
            view: root.view
        }

        // The activity panel with its handle on its left edge, made while
        // it is shown.
        Repeater {
            model: root.view.activityShown ? 1 : 0
            delegate: Item {
                objectName: "activityColumn"
                width: root.view.activity.width + 6
                x: columns.width - width
                height: columns.height
                ActivityResizeHandle {
                    width: 6
                    height: parent.height
                    panel: root.view.activity
                }
                ActivityPanel {
                    objectName: "activityPanel"
                    x: 6
                    width: parent.width - 6
                    height: parent.height
                    model: root.view.activity
                }
            }
        }
    }

    ResizeEdges {
        anchors.fill: parent
    }

    Prompts {
        anchors.fill: parent
        view: root.view
    }
}
