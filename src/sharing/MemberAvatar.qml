import QtQuick
import Qt5Compat.GraphicalEffects

// One person as a round photo, or as coloured initials while there is no
// photo (none, still loading, or failed). The text beside it names the person.
Item {
    id: avatar

    required property string initials
    required property color fill
    required property color ink
    // The photo through the application's own fetcher (image://avatar/…),
    // or empty for none.
    property url photo
    property real size: 24

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: avatar.fill
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: avatar.initials
            color: avatar.ink
            font.pixelSize: avatar.size * 0.45
            font.weight: Font.DemiBold
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        source: avatar.photo
        asynchronous: true
        cache: false
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(avatar.size * 2, avatar.size * 2)
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: picture
        maskSource: disc
        visible: picture.status === Image.Ready
    }
}
