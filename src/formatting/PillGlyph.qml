import QtQuick
import Vellumix.Ui

// What a pill cell shows: a symbol, a short text, or one of the pill's
// colour glyphs, drawn in the pill's ink.
Item {
    id: glyph

    required property var cell
    required property color ink
    // The pill's own fill, which the own-colour ring encloses.
    required property color surface

    implicitWidth: 22
    implicitHeight: 22

    SymbolIcon {
        anchors.centerIn: parent
        visible: glyph.cell.glyph === "symbol"
        symbol: glyph.cell.symbol
        ink: glyph.ink
        size: 15
    }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: glyph.cell.glyph === "text" || glyph.cell.glyph === "inkLetter"
        text: glyph.cell.glyph === "inkLetter" ? "A" : glyph.cell.text
        color: glyph.cell.glyph === "inkLetter" ? glyph.cell.color : glyph.ink
        font.pixelSize: glyph.cell.fontSize
        font.weight: glyph.cell.fontWeight
    }

    // The text colour button: "A" over a bar of the selection's colour.
    Column {
        anchors.centerIn: parent
        visible: glyph.cell.glyph === "colorGlyph"
        spacing: 1.5
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "A"
            color: glyph.ink
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 13
            height: 3
            radius: 1.5
            color: glyph.cell.hasColor ? glyph.cell.color
                                               : Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, 0.35)
            border.width: glyph.cell.hasColor ? 0.5 : 0
            border.color: Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, 0.25)
        }
    }

    // No colour: a faint ring crossed by a bar.
    Item {
        anchors.centerIn: parent
        width: 17
        height: 17
        visible: glyph.cell.glyph === "noColor"
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, 0.25)
        }
        Rectangle {
            anchors.centerIn: parent
            width: 1.2
            height: 14
            rotation: 45
            color: Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, 0.35)
        }
    }

    // The highlighter: a pen whose tip shows the highlight, and a chevron.
    Row {
        anchors.centerIn: parent
        visible: glyph.cell.glyph === "highlighter"
        spacing: 2
        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            rotation: -45
            Rectangle {
                x: 4
                y: 5
                width: 11
                height: 6
                radius: 1.5
                color: "transparent"
                border.width: 1.3
                border.color: glyph.ink
            }
            Rectangle {
                x: 0
                y: 5.5
                width: 5
                height: 5
                radius: 1
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: glyph.cell.hasColor ? glyph.cell.color : glyph.ink
                    }
                    GradientStop {
                        position: 1
                        color: glyph.cell.hasColor2 ? glyph.cell.color2
                             : glyph.cell.hasColor ? glyph.cell.color : glyph.ink
                    }
                }
            }
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: glyph.cell.chevron
            symbol: "chevron.down"
            ink: Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, 0.55)
            size: 8.5
        }
    }

    // A solid highlight colour in a rounded square, ringed while chosen.
    Item {
        anchors.centerIn: parent
        width: 22
        height: 22
        visible: glyph.cell.glyph === "solidSwatch"
        Rectangle {
            anchors.centerIn: parent
            width: 18
            height: 18
            radius: 5
            color: glyph.cell.color
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.12)
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, glyph.cell.active ? 0.9 : 0)
        }
    }

    // A gradient in a circle, ringed while chosen.
    Item {
        anchors.centerIn: parent
        width: 23
        height: 23
        visible: glyph.cell.glyph === "gradientSwatch"
        Rectangle {
            anchors.centerIn: parent
            width: 19
            height: 19
            radius: width / 2
            gradient: Gradient {
                GradientStop { position: 0; color: glyph.cell.color }
                GradientStop { position: 1; color: glyph.cell.color2 }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, glyph.cell.active ? 0.9 : 0)
        }
    }

    // The own colour: a ring of hues around a faint fill and a chevron.
    Item {
        anchors.centerIn: parent
        width: glyph.cell.circle ? 19 : 18
        height: width
        visible: glyph.cell.glyph === "rainbow"
        Rectangle {
            anchors.fill: parent
            radius: glyph.cell.circle ? width / 2 : 5
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "red" }
                GradientStop { position: 0.2; color: "orange" }
                GradientStop { position: 0.35; color: "yellow" }
                GradientStop { position: 0.5; color: "green" }
                GradientStop { position: 0.65; color: "cyan" }
                GradientStop { position: 0.8; color: "blue" }
                GradientStop { position: 1; color: "purple" }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: glyph.cell.circle ? width / 2 : 3
            color: glyph.surface
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, glyph.cell.active ? 0.3 : 0.08)
            }
        }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: "chevron.down"
            ink: Qt.rgba(glyph.ink.r, glyph.ink.g, glyph.ink.b, 0.6)
            size: 7.5
        }
    }
}
