import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// One tab of the strip: the item's icon, its title and a close button that
// shows on the active and the hovered tab. A click selects it; a drag moves
// it along the strip, and a release far enough outside the window tears it off.
Item {
    id: tab

    required property MainWindowView view
    required property string tabId
    required property string title
    required property string symbol
    required property color dotColor
    required property bool active

    readonly property bool dragged: view.draggingId === tabId
    readonly property bool lit: active || hover.hovered

    objectName: "tab:" + title
    width: view.tabWidth
    height: 28
    z: dragged ? 1 : 0

    transform: Translate {
        x: tab.dragged ? tab.view.dragOffset : 0
        Behavior on x {
            enabled: !grab.active && !Motion.reduceMotion
            Spring { response: 0.3; damping: 1 }
        }
    }

    Accessible.role: Accessible.PageTab
    Accessible.name: title
    Accessible.selected: active

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: tab.active ? Theme.colors.activeTab : (hover.hovered ? Theme.colors.hover : "transparent")
        SoftShadow {
            visible: tab.active
            z: -1
            blur: 1.5
            offsetY: 0.5
            shapeRadius: 8
            color: Theme.colors.cardShadow
        }
    }

    HoverHandler { id: hover }
    TapHandler {
        onTapped: tab.view.select(tab.tabId)
    }
    DragHandler {
        id: grab
        target: null
        dragThreshold: 4
        // Neither the scrolling row nor the strip's window drag takes a tab's drag over.
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        property point lastGlobal
        onTranslationChanged: {
            if (!active)
                return;
            lastGlobal = tab.mapToGlobal(centroid.position.x, centroid.position.y);
            tab.view.drag(tab.tabId, centroid.scenePosition.x - centroid.scenePressPosition.x);
        }
        onActiveChanged: {
            if (active)
                lastGlobal = tab.mapToGlobal(centroid.position.x, centroid.position.y);
            else
                tab.view.endDrag(tab.tabId, lastGlobal.x, lastGlobal.y);
        }
    }

    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        ItemIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: tab.symbol
            dot: tab.dotColor
            size: 14
            ink: tab.active ? Theme.colors.textPrimary : Theme.colors.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 14 - 16 - 2 * 6
            text: tab.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.sizes.bodyText
            color: tab.active ? Theme.colors.textPrimary : Theme.colors.textSecondary
        }
        Pressable {
            objectName: "closeTab"
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("Fechar aba")
            Accessible.name: qsTr("Fechar aba")
            opacity: tab.lit ? 1 : 0
            onClicked: tab.view.closeTab(tab.tabId)
            contentItem: Item {
                implicitWidth: 16
                implicitHeight: 16
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "xmark"
                    size: 9
                    ink: tab.active ? Theme.colors.textPrimary : Theme.colors.textSecondary
                }
            }
        }
    }
}
