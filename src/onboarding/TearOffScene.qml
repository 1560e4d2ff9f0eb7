import QtQuick
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Onboarding

// The second tour card's scene: a row lifts off the mini library, flies out
// as a pink sticky, settles, and goes back while it fades.
Item {
    id: scene

    width: 400
    height: 230

    BeatLoop {
        id: loop
        scene: BeatLoop.TearOff
        reduceMotion: Motion.reduceMotion
    }

    // Beats: rest, lift, out, settle, fade.
    readonly property int beat: loop.beat
    readonly property bool isOut: beat === 2 || beat === 3
    readonly property color ink: "#1D1D1F"

    function inkAt(alpha) {
        return Qt.rgba(0x1D / 255, 0x1D / 255, 0x1F / 255, alpha);
    }

    MiniLibrary {
        x: 18
        y: 36
        highlight: scene.beat >= 1 && scene.beat <= 3
    }

    Item {
        id: piece
        objectName: "piece"

        // 0 a white row in the list, 1 a pink sticky out on the desk.
        property real out: scene.isOut ? 1 : 0
        Behavior on out { enabled: loop.animated; BeatStep { loop: loop } }

        x: scene.isOut ? 262 : 88
        y: scene.isOut ? 54 : 86
        width: scene.isOut ? 106 : 128
        height: scene.isOut ? 96 : 20
        scale: scene.beat === 1 ? 1.05 : 1
        rotation: scene.beat === 2 ? 2 : scene.beat === 3 ? -3 : 0
        opacity: scene.beat === 0 || scene.beat === 4 ? 0 : 1
        Behavior on x { enabled: loop.animated; BeatStep { loop: loop } }
        Behavior on y { enabled: loop.animated; BeatStep { loop: loop } }
        Behavior on width { enabled: loop.animated; BeatStep { loop: loop } }
        Behavior on height { enabled: loop.animated; BeatStep { loop: loop } }
        Behavior on scale { enabled: loop.animated; BeatStep { loop: loop } }
        Behavior on rotation { enabled: loop.animated; BeatStep { loop: loop } }
        Behavior on opacity { enabled: loop.animated; BeatStep { loop: loop } }

        property real shadowAlpha: scene.beat === 0 ? 0 : 0.16
        Behavior on shadowAlpha { enabled: loop.animated; BeatStep { loop: loop } }

        SoftShadow {
            blur: 5 + 5 * piece.out
            offsetY: 3 + 4 * piece.out
            shapeRadius: 5 + 4 * piece.out
            color: Qt.rgba(0, 0, 0, piece.shadowAlpha)
        }

        Rectangle {
            anchors.fill: parent
            radius: 5 + 4 * piece.out
            color: Qt.tint("white", Qt.rgba(1, 0xB8 / 255, 0xD1 / 255, piece.out))
            clip: true

            Column {
                x: 12
                y: 22
                spacing: 6
                opacity: piece.out
                Rectangle { width: 46; height: 5; radius: 2.5; color: scene.inkAt(0.55) }
                Rectangle { width: 70; height: 4; radius: 2; color: scene.inkAt(0.18) }
                Rectangle { width: 40; height: 4; radius: 2; color: scene.inkAt(0.18) }
            }
            Rectangle {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 64
                height: 5
                radius: 2.5
                opacity: 1 - piece.out
                color: scene.inkAt(0.5)
            }
        }
    }
}
