pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vellumix.Sharing
import Vellumix.Style
import Vellumix.Ui

// A sticky's or a project's share sheet: the title, the people (or why there
// are none), the e-mail field with its button and error line, and, for a
// sticky, the recent collaborators one click away.
Item {
    id: root

    required property ShareSheetCore sheet
    // The sticky's recent collaborators; none for a project.
    property SharePeopleModel recents: null

    objectName: "shareSheet"
    implicitWidth: 300
    implicitHeight: column.implicitHeight + 32

    Component.onCompleted: field.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.colors.bg
        border.color: Theme.colors.border
        border.width: 1
    }

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        Text {
            textFormat: Text.PlainText
            text: root.sheet.title
            font.pixelSize: Theme.headline.pixelSize
            font.weight: Theme.headline.weight
            color: Theme.colors.textPrimary
        }

        Text {
            objectName: "shareMissing"
            textFormat: Text.PlainText
            width: parent.width
            visible: !root.sheet.exists
            text: root.sheet.missing
            font.pixelSize: Theme.sizes.bodyText
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }

        Row {
            objectName: "shareHint"
            width: parent.width
            visible: root.sheet.exists && root.sheet.hint.length > 0
            spacing: 6
            SymbolIcon {
                id: hintSymbol
                visible: root.sheet.hintSymbol.length > 0
                symbol: root.sheet.hintSymbol
                ink: Theme.colors.textSecondary
                size: 13
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width - (hintSymbol.visible ? hintSymbol.width + parent.spacing : 0)
                text: root.sheet.hint
                font.pixelSize: Theme.sizes.bodyText
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
        }

        ListView {
            objectName: "sharePeople"
            width: parent.width
            height: contentHeight
            visible: root.sheet.exists && count > 0
            interactive: false
            spacing: 8
            model: root.sheet.people
            add: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.reduceMotion ? 0 : root.sheet.peopleMs; easing: Motion.easeOut }
            }
            remove: Transition {
                NumberAnimation { property: "opacity"; to: 0; duration: Motion.reduceMotion ? 0 : root.sheet.peopleMs; easing: Motion.easeOut }
            }
            displaced: Transition {
                NumberAnimation { property: "y"; duration: Motion.reduceMotion ? 0 : root.sheet.peopleMs; easing: Motion.easeOut }
            }
            delegate: PersonRow {
                id: person
                required property string key
                width: ListView.view.width
                objectName: "person:" + person.key
                onActivated: {
                    if (person.trailing === SharePeopleModel.Remove) {
                        root.sheet.remove(person.key)
                    } else if (person.trailing === SharePeopleModel.Cancel) {
                        root.sheet.cancelInvite(person.key)
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.colors.border
        }

        Column {
            width: parent.width
            spacing: 6

            Row {
                width: parent.width
                spacing: 8
                T.TextField {
                    id: field
                    objectName: "shareEmail"
                    width: parent.width - button.width - parent.spacing
                    height: 28
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 8
                    rightPadding: 8
                    verticalAlignment: TextInput.AlignVCenter
                    font.pixelSize: Theme.sizes.bodyText
                    color: Theme.colors.textPrimary
                    selectionColor: Theme.colors.selection
                    selectedTextColor: Theme.colors.textPrimary
                    placeholderText: root.sheet.placeholder
                    placeholderTextColor: Theme.colors.textTertiary
                    selectByMouse: true
                    text: root.sheet.email
                    onTextEdited: root.sheet.email = text
                    onAccepted: root.sheet.submit()
                    Accessible.name: root.sheet.fieldLabel
                    background: Rectangle {
                        radius: 6
                        color: Theme.colors.fill
                        border.width: field.activeFocus ? 2 : 1
                        border.color: field.activeFocus ? Theme.colors.borderStrong : Theme.colors.border
                        // The template draws no placeholder of its own.
                        Text {
                            textFormat: Text.PlainText
                            x: field.leftPadding
                            anchors.verticalCenter: parent.verticalCenter
                            visible: field.length === 0 && field.preeditText.length === 0
                            text: field.placeholderText
                            font: field.font
                            color: field.placeholderTextColor
                        }
                    }
                }
                TextMetrics {
                    id: inviteMetrics
                    font.pixelSize: Theme.sizes.bodyText
                    font.weight: Font.Medium
                    text: qsTr("Convidar")
                }
                Pressable {
                    id: button
                    objectName: "shareInvite"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: root.sheet.canInvite
                    implicitWidth: Math.ceil(inviteMetrics.advanceWidth) + 24
                    implicitHeight: 28
                    Accessible.name: inviteMetrics.text
                    onClicked: root.sheet.submit()
                    contentItem: Rectangle {
                        radius: 6
                        color: Theme.primaryPill.fill
                        opacity: button.enabled || root.sheet.sending ? 1 : 0.4
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            visible: !root.sheet.sending
                            text: inviteMetrics.text
                            font: inviteMetrics.font
                            color: Theme.primaryPill.label
                        }
                        Spinner {
                            anchors.centerIn: parent
                            width: 12
                            height: 12
                            visible: root.sheet.sending
                            running: visible
                        }
                    }
                }
            }

            Row {
                objectName: "shareError"
                width: parent.width
                visible: root.sheet.error.length > 0
                spacing: 4
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Erro: %1").arg(root.sheet.error)
                SymbolIcon {
                    id: errorSymbol
                    symbol: "exclamationmark.circle"
                    ink: Theme.colors.danger
                    size: 12
                }
                Text {
                    objectName: "shareErrorText"
                    textFormat: Text.PlainText
                    width: parent.width - errorSymbol.width - parent.spacing
                    text: root.sheet.error
                    font.pixelSize: Theme.sizes.captionText
                    color: Theme.colors.danger
                    wrapMode: Text.Wrap
                }
            }
        }

        Column {
            objectName: "shareRecents"
            width: parent.width
            visible: root.recents !== null && recentList.count > 0
            spacing: 4
            Text {
                textFormat: Text.PlainText
                text: qsTr("Recentes")
                font.pixelSize: Theme.sizes.captionText
                color: Theme.colors.textSecondary
            }
            ListView {
                id: recentList
                width: parent.width
                height: contentHeight
                interactive: false
                spacing: 0
                model: root.recents
                add: Transition {
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.reduceMotion ? 0 : root.sheet.recentsMs; easing: Motion.easeOut }
                }
                displaced: Transition {
                    NumberAnimation { property: "y"; duration: Motion.reduceMotion ? 0 : root.sheet.recentsMs; easing: Motion.easeOut }
                }
                delegate: RecentRowStyle {
                    id: recent
                    required property string key
                    required property string title
                    required property string detail
                    required property string initials
                    required property color fill
                    required property color ink
                    required property url photo
                    required property int trailing
                    required property string accessible
                    required property string help
                    objectName: "recent:" + recent.key
                    x: -6
                    width: ListView.view.width + 12
                    enabled: !root.sheet.sending
                    tip: recent.help
                    Accessible.name: recent.accessible
                    onClicked: root.sheet.inviteRecent(recent.key)
                    contentItem: PersonRow {
                        title: recent.title
                        detail: recent.detail
                        initials: recent.initials
                        fill: recent.fill
                        ink: recent.ink
                        photo: recent.photo
                        trailing: recent.trailing
                        actionLabel: ""
                        accessible: recent.accessible
                    }
                }
            }
        }
    }
}
