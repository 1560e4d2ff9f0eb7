import QtQuick
import QtQuick.Templates as T
import Vellumix.Style

// A recent collaborator's button: its content padded 6 by 4 over a soft
// rounded highlight while the pointer is over it, a stronger one while
// pressed. Placed 6 to the left of the sheet's edge and 12 wider, so that the
// content lines up with the sheet while the highlight reaches past it.
T.AbstractButton {
    id: control

    property string tip: ""

    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    implicitWidth: (contentItem ? contentItem.implicitWidth : 0) + leftPadding + rightPadding
    implicitHeight: (contentItem ? contentItem.implicitHeight : 0) + topPadding + bottomPadding

    background: Rectangle {
        radius: 6
        color: Theme.colors.textPrimary
        opacity: control.down ? 0.12 : (control.hovered ? 0.06 : 0)
    }

    T.ToolTip.visible: tip.length > 0 && hovered
    T.ToolTip.text: tip
    T.ToolTip.delay: 600
}
