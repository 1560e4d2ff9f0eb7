import QtQuick
import Vellumix.Style
import Vellumix.Onboarding

// The first tour card's scene: a key press makes a new pink sticky spring
// onto the desk beside a green one.
Item {
    id: scene

    width: 400
    height: 230

    BeatLoop {
        id: loop
        scene: BeatLoop.NewNote
        reduceMotion: Motion.reduceMotion
    }

    // Beats: empty, press, spawn, release.
    readonly property bool noteShown: loop.beat >= 2
    readonly property bool keyDown: loop.beat === 1

    StickyPaper {
        color: "green"
        lines: 2
        corner: 8
        width: 100
        height: 88
        x: (scene.width - width) / 2 - 118
        y: (scene.height - height) / 2 + 12
        rotation: -6
    }

    StickyPaper {
        objectName: "newNote"
        color: "pink"
        lines: 3
        corner: 10
        width: 140
        height: 124
        x: (scene.width - width) / 2
        y: (scene.height - height) / 2
        scale: scene.noteShown ? 1 : 0.85
        rotation: scene.noteShown ? 0 : -2
        opacity: scene.noteShown ? 1 : 0
        Behavior on scale { enabled: loop.animated; BeatStep { loop: loop } }
        Behavior on rotation { enabled: loop.animated; BeatStep { loop: loop } }
        Behavior on opacity { enabled: loop.animated; BeatStep { loop: loop } }
    }

    Keycap {
        objectName: "keycap"
        x: (scene.width - width) / 2 + 130
        y: (scene.height - height) / 2 + 70
        press: scene.keyDown ? 1 : 0
        Behavior on press { enabled: loop.animated; BeatStep { loop: loop } }
    }
}
