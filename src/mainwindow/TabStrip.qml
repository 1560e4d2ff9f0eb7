pragma ComponentBehavior: Bound
import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.MainWindow

// The 40-point strip across the top of the main window: the menus, the
// sidebar and home buttons, the tabs with the new-tab button, the activity
// and open-tabs buttons and the window's own buttons. Its empty parts move
// the window; a double click there does what the desktop's setting says.
Item {
    id: strip

    required property MainWindowView view

    height: 40

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.mainChrome
    }

    // Behind everything: presses that no button or tab takes.
    Item {
        anchors.fill: parent
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onDoubleTapped: strip.view.doubleClickStrip(strip.Window.window)
        }
        DragHandler {
            target: null
            onActiveChanged: active ? strip.view.beginStripMove(strip.Window.window, parent.mapToGlobal(centroid.pressPosition))
                                    : strip.view.endStripMove()
            onCentroidChanged: if (active) strip.view.moveStrip(strip.Window.window)
        }
    }

    readonly property real fixedWidth: leading.width + trailing.width + 2 * 10 + 2 * 4
    readonly property real tabAreaWidth: Math.max(0, (width - fixedWidth) / 2)

    Row {
        id: leading
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        StripButton {
            objectName: "menusButton"
            symbol: "line.3.horizontal"
            label: qsTr("Menu")
            onClicked: {
                const at = mapToGlobal(0, height);
                strip.view.showMenus(at.x, at.y);
            }
        }
        StripButton {
            objectName: "sidebarButton"
            symbol: "sidebar.left"
            label: qsTr("Mostrar ou ocultar a lista")
            enabled: strip.view.sidebar !== null
            onClicked: strip.view.toggleSidebar()
        }
        StripButton {
            objectName: "homeButton"
            symbol: "house"
            label: qsTr("Board da equipe")
            enabled: strip.view.homeEnabled
            onClicked: strip.view.goHome()
        }
        StripButton {
            objectName: "meetingButton"
            symbol: "video"
            label: qsTr("Reunião")
            visible: strip.view.meetingShown
            onClicked: strip.view.startMeeting()
        }
    }

    TabRow {
        id: tabArea
        x: leading.x + leading.width + 4
        width: strip.tabAreaWidth
        height: strip.height
        view: strip.view
    }

    Row {
        id: trailing
        x: strip.width - 10 - width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        StripButton {
            symbol: "sidebar.right"
            label: qsTr("Mostrar ou ocultar a atividade")
            objectName: "activityButton"
            enabled: strip.view.activity !== null
            onClicked: strip.view.toggleActivity()
        }
        StripButton {
            objectName: "openTabsButton"
            symbol: "chevron.down"
            label: qsTr("Abas abertas")
            onClicked: {
                const at = mapToGlobal(0, height);
                strip.view.showOpenTabs(at.x, at.y);
            }
        }
        StripButton {
            symbol: "window.minimize"
            label: qsTr("Minimizar")
            onClicked: strip.view.minimise(strip.Window.window)
        }
        StripButton {
            symbol: strip.Window.window && strip.Window.window.visibility === Window.Maximized ? "window.restore" : "window.maximize"
            label: qsTr("Maximizar")
            onClicked: {
                const window = strip.Window.window;
                window.visibility = window.visibility === Window.Maximized ? Window.Windowed : Window.Maximized;
            }
        }
        StripButton {
            objectName: "closeWindowButton"
            symbol: "window.close"
            label: qsTr("Fechar")
            onClicked: strip.Window.window.close()
        }
    }
}
