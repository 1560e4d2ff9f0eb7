import QtQuick

// The frame of an onboarding page: the content block centred in the free
// space, the actions block 36 above the bottom edge.
Item {
    id: root

    default property alias content: contentBlock.data
    property alias actions: actionBlock.data

    readonly property real sidePadding: 44
    readonly property real topPadding: 52
    readonly property real bottomPadding: 36

    Item {
        id: actionBlock
        x: root.sidePadding
        width: root.width - 2 * root.sidePadding
        height: childrenRect.height
        y: root.height - root.bottomPadding - height
    }

    Item {
        id: contentBlock
        x: root.sidePadding
        width: root.width - 2 * root.sidePadding
        height: childrenRect.height
        y: root.topPadding + Math.max(0, (actionBlock.y - root.topPadding - height) / 2)
    }
}
