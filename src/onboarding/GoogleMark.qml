import QtQuick

// The four-colour "G", drawn from arcs of one circle and a bar.
Canvas {
    id: root

    Accessible.ignored: true
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const s = width;
        const w = 0.2 * s;
        const r = (s - w) / 2;
        const cx = s / 2;
        const cy = height / 2;
        // Fractions of the outline from its rightmost point, clockwise on screen.
        const arcs = [[0, 0.125, "#4285F4"], [0.125, 0.375, "#34A853"], [0.375, 0.55, "#FBBC05"],
                      [0.55, 0.875, "#EA4335"]];
        ctx.lineWidth = w;
        ctx.lineCap = "butt";
        for (const [from, to, colour] of arcs) {
            ctx.beginPath();
            ctx.strokeStyle = colour;
            ctx.arc(cx, cy, r, from * 2 * Math.PI, to * 2 * Math.PI, false);
            ctx.stroke();
        }
        ctx.fillStyle = "#4285F4";
        ctx.fillRect(cx - w / 4, cy - w / 2, s / 2, w);
    }
}
