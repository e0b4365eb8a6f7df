import QtQuick

// The speech bubble behind a message: three corners of radius `rayon`, and the bottom corner on
// the speaker's side sharper, of radius `cassure`. Filled and outlined along the same path.
// Painted in three bands of the same path: the top and the bottom with their corners, and
// between them a strip of the straight sides stretched to the height, so that a bubble growing
// with a streaming answer paints small bands again, never a picture as tall as the answer.
Item {
    id: bulle
    property bool versLaDroite: false
    property real rayon: 13
    property real cassure: 4
    property color fond: "transparent"
    property color trait: "transparent"
    property real epaisseur: 1
    // A band reaches past every corner.
    readonly property real bande: Math.ceil(Math.max(rayon, cassure) + epaisseur) + 1
    // A small bubble is painted whole.
    readonly property bool entiere: height <= 3 * bande

    onFondChanged: repeindre()
    onTraitChanged: repeindre()
    onVersLaDroiteChanged: repeindre()

    function repeindre() {
        haut.requestPaint()
        milieu.requestPaint()
        bas.requestPaint()
    }

    // The whole bubble's path, moved up by `decalage`, on the band's context.
    function tracer(ctx, decalage) {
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
        ctx.translate(d, d - decalage)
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

    component Bande: Canvas {
        property real decalage: 0
        width: bulle.width
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onDecalageChanged: requestPaint()
        onPaint: bulle.tracer(getContext("2d"), decalage)
    }
    Bande {
        id: haut
        height: bulle.entiere ? bulle.height : bulle.bande
    }
    Bande {
        id: milieu
        visible: !bulle.entiere
        y: bulle.bande
        height: 2
        decalage: Math.round(bulle.height / 2)
        transform: Scale { yScale: Math.max(0, bulle.height - 2 * bulle.bande) / 2 }
    }
    Bande {
        id: bas
        visible: !bulle.entiere
        y: bulle.height - bulle.bande
        height: bulle.bande
        decalage: bulle.height - bulle.bande
    }
}
