import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.NoteWindow
import Vellumix.MainWindow

// The capsule at the end of the navigation row, for the item the active tab
// shows: the share button with the faces of the people it is shared with,
// the colour button of a sticky or of a project's own sticky, and the item's
// "more" menu.
GlassCapsule {
    id: header

    required property NavigationRowModel model
    required property color ink

    CapsuleButton {
        objectName: "shareButton"
        symbol: "person.crop.circle.badge.plus"
        label: qsTr("Compartilhar")
        ink: header.ink
        enabled: header.model.shareEnabled
        selected: header.model.shareOpen
        faces: header.model.faces
        facesMore: header.model.facesMore
        onClicked: header.model.share()
    }
    CapsuleButton {
        objectName: "colorButton"
        visible: header.model.colorShown
        label: qsTr("Cor")
        ink: header.ink
        selected: header.model.colorSelected
        swatch: header.model.colorSwatch
        onClicked: header.model.toggleColor()
    }
    CapsuleButton {
        objectName: "moreButton"
        symbol: "ellipsis"
        label: qsTr("Mais opções")
        ink: header.ink
        onClicked: {
            const at = mapToGlobal(0, height);
            header.model.showMore(at.x, at.y);
        }
    }
}
