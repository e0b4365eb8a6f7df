import QtQuick

// The speech bubble behind a message: three corners of radius `rayon`, and the bottom corner on
// the speaker's side sharper, of radius `cassure`. Filled and outlined along the same path.
Canvas {
    id: bulle
    property bool versLaDroite: false
    property real rayon: 13
    property real cassure: 4
    property color fond: "transparent"
    property color trait: "transparent"
    property real epaisseur: 1

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onFondChanged: requestPaint()
    onTraitChanged: requestPaint()
    onVersLaDroiteChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const d = bulle.epaisseur / 2
        const w = width - 2 * d, h = height - 2 * d
        if (w <= 0 || h <= 0)
            return
        const borne = r => Math.max(0, Math.min(r, w / 2, h / 2))
        const hg = borne(rayon), hd = borne(rayon)
        const bd = borne(versLaDroite ? cassure : rayon)
        const bg = borne(versLaDroite ? rayon : cassure)
        ctx.save()
        ctx.translate(d, d)
        ctx.beginPath()
        ctx.moveTo(hg, 0)
        ctx.lineTo(w - hd, 0)
        ctx.arc(w - hd, hd, hd, -Math.PI / 2, 0, false)
        ctx.lineTo(w, h - bd)
        ctx.arc(w - bd, h - bd, bd, 0, Math.PI / 2, false)
        ctx.lineTo(bg, h)
        ctx.arc(bg, h - bg, bg, Math.PI / 2, Math.PI, false)
        ctx.lineTo(0, hg)
        ctx.arc(hg, hg, hg, Math.PI, 3 * Math.PI / 2, false)
        ctx.closePath()
        ctx.fillStyle = bulle.fond
        ctx.fill()
        ctx.lineWidth = bulle.epaisseur
        ctx.strokeStyle = bulle.trait
        ctx.stroke()
        ctx.restore()
    }
}
