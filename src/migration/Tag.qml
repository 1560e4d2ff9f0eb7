import QtQuick

// The small coloured label of the review rows: "sticky do projeto" in the
// project's purple, "confira" in the check's orange. The same colours in
// light and dark.
Rectangle {
    id: root

    enum Tint { Project, Check }

    required property string text
    property int tint: Tag.Tint.Project

    readonly property bool isProject: tint === Tag.Tint.Project

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: 6
    color: isProject ? "#F0ECFD" : "#FFF1E0"

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        color: root.isProject ? "#4A3A7A" : "#8A4A00"
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
}
