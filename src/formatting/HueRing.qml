import QtQuick

// The rainbow ring that marks a button for a colour of one's own.
Canvas {
    id: ring

    property real lineWidth: 3

    onLineWidthChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = ring.getContext("2d")
        ctx.reset()
        const gradient = ctx.createConicalGradient(ring.width / 2, ring.height / 2, 0)
        const stops = ["red", "orange", "yellow", "green", "cyan", "blue", "purple", "pink", "red"]
        for (let i = 0; i < stops.length; ++i)
            gradient.addColorStop(i / (stops.length - 1), stops[i])
        ctx.lineWidth = ring.lineWidth
        ctx.strokeStyle = gradient
        ctx.beginPath()
        ctx.arc(ring.width / 2, ring.height / 2, Math.min(ring.width, ring.height) / 2 - ring.lineWidth / 2, 0, 2 * Math.PI)
        ctx.stroke()
    }
}
