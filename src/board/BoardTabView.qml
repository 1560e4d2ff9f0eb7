import QtQuick
import Vellumix.Style
import Vellumix.Board

// A board tab's content: the board page, with the sign-in notice in its
// place while nobody is signed in. The tab puts the page's view into the
// item named "boardPage".
Item {
    id: root

    required property BoardTab tab

    Item {
        objectName: "boardPage"
        anchors.fill: parent
        visible: !root.tab.signedOut
    }

    Item {
        objectName: "boardSignInNotice"
        anchors.fill: parent
        visible: root.tab.signedOut

        Text {
            textFormat: Text.PlainText
            anchors.fill: parent
            anchors.margins: 24
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            text: root.tab.notice
            color: Theme.colors.textSecondary
            font.pixelSize: Theme.headline.pixelSize
            font.weight: Theme.headline.weight
        }
    }
}
