pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Vellumix.Speech
import Vellumix.Style
import Vellumix.Ui

// The words of a live dictation, flowing and wrapping like text: settled
// words in the primary colour, the provisional tail in the secondary one.
// New words rise into place; the whole transcript dims while settling.
Item {
    id: root

    required property string display
    required property string stable
    property bool settling: false
    property real maxWidth: 440
    property color primaryColor: Theme.colors.textPrimary
    property color secondaryColor: Theme.colors.textSecondary

    implicitWidth: flow.implicitWidth
    implicitHeight: flow.implicitHeight
    opacity: settling ? 0.75 : 1

    Accessible.role: Accessible.StaticText
    Accessible.name: display

    TranscriptWords {
        id: words
        display: root.display
        stable: root.stable
    }

    TranscriptFlowLayout {
        id: flow
        objectName: "transcriptFlow"
        spacing: 6
        lineSpacing: 4
        maxWidth: root.maxWidth

        Repeater {
            model: words

            Text {
                id: wordItem
                textFormat: Text.PlainText

                required property string word
                required property bool settled
                required property bool enters
                // 0 entering, 1 in place.
                property real progress: enters ? 0 : 1

                Accessible.ignored: true
                text: wordItem.word
                font.pixelSize: 15
                color: settled ? root.primaryColor : root.secondaryColor
                opacity: progress
                transform: Translate { y: Motion.reduceMotion ? 0 : 6 * (1 - wordItem.progress) }
                layer.enabled: !Motion.reduceMotion && wordItem.progress < 1
                layer.effect: FastBlur { radius: 3 * (1 - wordItem.progress) }

                Behavior on color {
                    ColorAnimation { duration: words.settleMs; easing: words.settleEasing }
                }
                Component.onCompleted: if (enters) entrance.start()

                NumberAnimation {
                    id: entrance
                    target: wordItem
                    property: "progress"
                    from: 0
                    to: 1
                    duration: Motion.reduceMotion ? words.settleMs : Motion.springMs(0.34, 0.88)
                    easing: Motion.reduceMotion ? words.settleEasing : Motion.spring(0.34, 0.88)
                }
            }
        }
    }
}
