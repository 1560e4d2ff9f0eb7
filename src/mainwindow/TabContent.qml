import QtQuick
import Vellumix.Style
import Vellumix.MainWindow

// What the card shows for the active tab: the hint of an empty tab, the
// tab's hosted content, or why a project cannot be shown.
Item {
    id: content

    required property MainWindowView view

    EmptyTabHint {
        anchors.fill: parent
        visible: content.view.content === MainWindowView.Empty
        hint: content.view.emptyHint
    }

    HostedTab {
        objectName: "hostedTab"
        anchors.fill: parent
        active: content.view.content === MainWindowView.Hosted
        view: content.view
        tabId: content.view.activeTabId
        itemKey: content.view.itemKey
        version: content.view.hostVersion
    }

    ProjectUnavailableView {
        anchors.fill: parent
        visible: content.view.content === MainWindowView.Unavailable
        view: content.view
    }
}
