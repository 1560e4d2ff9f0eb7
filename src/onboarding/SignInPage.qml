import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Onboarding
import Vellumix.Ui

// The sign-in step: a drawn sticky, a title and a line, then either the two
// provider buttons (with the last error above them) or, while the browser
// sign-in runs, a waiting line with links to reopen the browser or cancel.
PageLayout {
    id: page

    required property SignInPageModel signIn

    readonly property bool active: enabled && visible

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.active && (providers.enabled || waiting.enabled)
        onActivated: page.signIn.waiting ? page.signIn.reopenBrowser() : page.signIn.signInWithApple()
    }
    Shortcut {
        sequence: "Escape"
        enabled: page.active && waiting.enabled
        onActivated: page.signIn.cancel()
    }

    Column {
        width: parent.width

        Item {
            width: parent.width
            height: 80
            StickyPaper {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 92
                height: 80
                color: "green"
                lines: 2
                corner: 8
                rotation: -4
            }
        }
        Item { width: 1; height: 30 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: page.signIn.title
            font.pixelSize: 24
            font.weight: Font.DemiBold
            font.letterSpacing: -0.4
            color: Theme.colors.textPrimary
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: 8 }
        Text {
            textFormat: Text.PlainText
            width: Math.min(340, parent.width)
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("O login acontece no navegador e volta para cá sozinho.")
            font.pixelSize: 14
            color: Theme.colors.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    actions: Item {
        width: parent.width
        height: 150

        BlurFade {
            id: providers
            objectName: "providerState"
            shown: !page.signIn.waiting
            anchors.fill: parent

            Column {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10

                Row {
                    visible: page.signIn.authError.length > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, page.width - 2 * page.sidePadding)
                    spacing: 6
                    bottomPadding: 4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: page.signIn.errorAccessibleName
                    Rectangle {
                        width: 14
                        height: 14
                        radius: 7
                        color: "transparent"
                        border.width: 1.5
                        border.color: Theme.colors.textPrimary
                        y: 1
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: "!"
                            font.pixelSize: 10
                            font.weight: Font.Bold
                            color: Theme.colors.textPrimary
                        }
                    }
                    Text {
                        objectName: "authError"
                        width: Math.min(implicitWidth, page.width - 2 * page.sidePadding - 20)
                        text: page.signIn.authError
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: Theme.colors.textPrimary
                        wrapMode: Text.Wrap
                    }
                }

                ProviderButton {
                    objectName: "appleButton"
                    text: qsTr("Continuar com Apple")
                    fill: Theme.colors.ink
                    textColor: Theme.colors.onInk
                    mark: Component { AppleMark { tint: Theme.colors.onInk } }
                    onClicked: page.signIn.signInWithApple()
                }
                ProviderButton {
                    objectName: "googleButton"
                    text: qsTr("Continuar com Google")
                    fill: Theme.colors.surface
                    textColor: Theme.colors.textPrimary
                    stroke: true
                    mark: Component { GoogleMark {} }
                    onClicked: page.signIn.signInWithGoogle()
                }
            }
        }

        BlurFade {
            id: waiting
            objectName: "waitingState"
            shown: page.signIn.waiting
            anchors.fill: parent

            Column {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 14

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                        running: waiting.visible
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Termine o login no navegador.")
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: Theme.colors.textPrimary
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 18
                    LinkButton {
                        objectName: "reopenButton"
                        text: qsTr("Abrir o navegador de novo")
                        onClicked: page.signIn.reopenBrowser()
                    }
                    LinkButton {
                        objectName: "cancelButton"
                        text: qsTr("Cancelar")
                        onClicked: page.signIn.cancel()
                    }
                }
            }
        }
    }
}
