import QtQuick
import QtQuick.Templates as T
import QtWebEngine
import Vellumix.Style
import Vellumix.Copilot

Window {
    id: root
    required property MeetWindowModel model
    required property WebEngineProfile profile

    title: qsTr("Reunião")
    minimumWidth: 640
    minimumHeight: 480
    color: Theme.colors.bg

    onClosing: (close) => {
        close.accepted = false
        root.model.close()
    }

    WebEngineView {
        id: view
        objectName: "meetView"
        anchors.fill: parent
        profile: root.profile
        settings.playbackRequiresUserGesture: false
        settings.fullScreenSupportEnabled: true

        onNavigationRequested: (request) => {
            if (!root.model.navigate(request.url, request.isMainFrame))
                request.reject()
        }
        onNewWindowRequested: (request) => root.model.newWindow(request.requestedUrl)
        onFeaturePermissionRequested: (securityOrigin, feature) => {
            const media = feature === WebEngineView.MediaAudioCapture
                || feature === WebEngineView.MediaVideoCapture
                || feature === WebEngineView.MediaAudioVideoCapture
            view.grantFeaturePermission(securityOrigin, feature,
                                        root.model.grants(securityOrigin, media, view.url))
        }
        onFullScreenRequested: (request) => {
            request.accept()
            if (request.toggleOn)
                root.showFullScreen()
            else
                root.showNormal()
        }
        onRenderProcessTerminated: view.reload()
    }

    T.Button {
        id: pin
        objectName: "meetPin"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 6
        anchors.rightMargin: 8
        width: 28
        height: 22
        checkable: true
        checked: root.model.keepInFront
        focusPolicy: Qt.NoFocus
        Accessible.name: qsTr("Manter na frente")
        T.ToolTip.visible: hovered
        T.ToolTip.text: qsTr("Manter na frente")
        T.ToolTip.delay: 600
        onClicked: root.model.togglePin()

        background: Rectangle {
            radius: 6
            color: pin.down || pin.hovered ? Theme.colors.fillHover : Theme.colors.surfaceRaised
            border.color: Theme.colors.border
            border.width: 1
        }
        contentItem: Item {
            // A push pin leaning right: round head and needle; filled while on.
            Item {
                anchors.centerIn: parent
                width: 10
                height: 14
                rotation: 30
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 9
                    height: 8
                    radius: 3
                    color: root.model.keepInFront ? Theme.colors.textPrimary : "transparent"
                    border.color: root.model.keepInFront ? Theme.colors.textPrimary : Theme.colors.textSecondary
                    border.width: 1.4
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 8
                    width: 1.6
                    height: 6
                    radius: 0.8
                    color: root.model.keepInFront ? Theme.colors.textPrimary : Theme.colors.textSecondary
                }
            }
        }
    }
}
