import QtQuick

// A plain apple drawn from shapes, in the button's text colour.
Canvas {
    id: root

    property color tint: "black"

    Accessible.ignored: true
    onTintChanged: requestPaint()
    onWidthChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const s = width;
        ctx.fillStyle = tint;
        // Body: two lobes at the top narrowing to the base.
        ctx.beginPath();
        ctx.moveTo(0.5 * s, 0.30 * s);
        ctx.bezierCurveTo(0.30 * s, 0.18 * s, 0.04 * s, 0.26 * s, 0.06 * s, 0.56 * s);
        ctx.bezierCurveTo(0.08 * s, 0.82 * s, 0.26 * s, 1.0 * s, 0.38 * s, 0.98 * s);
        ctx.bezierCurveTo(0.45 * s, 0.97 * s, 0.55 * s, 0.97 * s, 0.62 * s, 0.98 * s);
        ctx.bezierCurveTo(0.74 * s, 1.0 * s, 0.92 * s, 0.82 * s, 0.94 * s, 0.56 * s);
        ctx.bezierCurveTo(0.96 * s, 0.26 * s, 0.70 * s, 0.18 * s, 0.5 * s, 0.30 * s);
        ctx.fill();
        // Leaf.
        ctx.beginPath();
        ctx.moveTo(0.5 * s, 0.24 * s);
        ctx.bezierCurveTo(0.50 * s, 0.08 * s, 0.62 * s, 0.0, 0.74 * s, 0.0);
        ctx.bezierCurveTo(0.74 * s, 0.14 * s, 0.64 * s, 0.24 * s, 0.5 * s, 0.24 * s);
        ctx.fill();
    }
}
