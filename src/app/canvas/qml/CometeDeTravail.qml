import QtQuick
import Wexmoor.Cartes
import Wexmoor.Fenetres

// While the agent behind a tile works, a light runs round its border, one lap every 2.6 s,
// redrawn at each tick of the shared clock (about 30 a second); a still border when motion is
// unwelcome, paused, frozen or zen; nothing while the voice addresses the tile. It takes no click.
Item {
    id: comete
    property bool actif: false
    property color accent: PaletteCartes.orchestrator
    property bool paused: false
    property bool gele: false
    property bool adressee: false
    property real cornerRadius: 14
    readonly property string mode: OutilsFenetres.modeComete(actif, adressee, OutilsCartes.reduit, paused,
                                                             gele, PaletteCartes.zen)
    objectName: "cometeDeTravail"
    Accessible.ignored: true

    Rectangle {
        objectName: "cometeFixe"
        visible: comete.mode === "fixe"
        anchors.fill: parent
        color: "transparent"
        radius: comete.cornerRadius
        border.width: 1.5
        border.color: Qt.rgba(comete.accent.r, comete.accent.g, comete.accent.b, 0.55)
    }

    // The software renderer runs no shader: there the light stays a painted canvas.
    readonly property bool logiciel: GraphicsInfo.api === GraphicsInfo.Software
    TraceComete {
        id: trace
        objectName: comete.logiciel ? "cometeMaillee" : "cometeAnimee"
        visible: comete.mode === "anime" && !comete.logiciel
        anchors.fill: parent
        accent: comete.accent
        rayon: comete.cornerRadius
    }
    Canvas {
        id: tracePeinte
        objectName: comete.logiciel ? "cometeAnimee" : "cometePeinte"
        visible: comete.mode === "anime" && comete.logiciel
        anchors.fill: parent
        // The glow spills past the edge.
        anchors.margins: -8
        renderStrategy: Canvas.Cooperative
        property real phase: 0
        // The glow's shape, blurred once for a small card of this corner radius and laid out
        // as nine pieces: along a straight edge the blurred border is the same everywhere.
        // Blurring the whole canvas on every frame took most of the GUI thread while an agent
        // worked, and a card that resizes would blur again on every frame.
        property var halo: null
        property string cleHalo: ""
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const a = comete.accent
            const w = width - 16, h = height - 16
            const r = Math.min(comete.cornerRadius, w / 2, h / 2)
            const bord = (lw, lh) => {
                ctx.beginPath()
                ctx.roundedRect(9, 9, lw, lh, r - 1, r - 1)
            }
            // Past the blur's reach from the corners' arcs, the border is straight.
            const gabarit = 2 * (9 + Math.ceil(r) + 20) + 1
            const enPieces = width >= gabarit && height >= gabarit
            const cote = enPieces ? gabarit : 0
            const cle = enPieces ? "r" + r : width + "x" + height + "/" + r
            if (!halo || cleHalo !== cle) {
                cleHalo = cle
                const hw = enPieces ? cote : width, hh = enPieces ? cote : height
                ctx.save()
                ctx.shadowColor = "white"
                ctx.shadowBlur = 7
                ctx.strokeStyle = "white"
                ctx.lineWidth = 2
                bord(hw - 18, hh - 18)
                ctx.stroke()
                ctx.restore()
                // The stroke itself out again: it is drawn over the glow, in its own colours.
                ctx.globalCompositeOperation = "destination-out"
                ctx.lineWidth = 2
                bord(hw - 18, hh - 18)
                ctx.stroke()
                halo = ctx.getImageData(0, 0, hw, hh)
                ctx.reset()
            }
            if (enPieces) {
                const c = (cote - 1) / 2, f = cote - c - 1
                const mw = width - c - f, mh = height - c - f
                ctx.drawImage(halo, 0, 0, c, c, 0, 0, c, c)
                ctx.drawImage(halo, c, 0, 1, c, c, 0, mw, c)
                ctx.drawImage(halo, c + 1, 0, f, c, width - f, 0, f, c)
                ctx.drawImage(halo, 0, c, c, 1, 0, c, c, mh)
                ctx.drawImage(halo, c + 1, c, f, 1, width - f, c, f, mh)
                ctx.drawImage(halo, 0, c + 1, c, f, 0, height - f, c, f)
                ctx.drawImage(halo, c, c + 1, 1, f, c, height - f, mw, f)
                ctx.drawImage(halo, c + 1, c + 1, f, f, width - f, height - f, f, f)
            } else {
                ctx.drawImage(halo, 0, 0)
            }
            // Stops go clockwise from the start angle; Qt's conic gradient runs the other way.
            const stops = [[0, a, 0], [0.55, a, 0.12], [0.82, a, 0.95], [0.86, "white", 0.95], [0.92, a, 0], [1, a, 0]]
            const angle = -phase * 2 * Math.PI
            const g = ctx.createConicalGradient(width / 2, height / 2, angle)
            // The glow takes the accent at 45 % of the stroke's own opacity there.
            const lueur = ctx.createConicalGradient(width / 2, height / 2, angle)
            for (let i = stops.length - 1; i >= 0; --i) {
                const s = stops[i]
                const c = s[1] === "white" ? Qt.rgba(1, 1, 1, s[2]) : Qt.rgba(a.r, a.g, a.b, s[2])
                g.addColorStop(1 - s[0], c)
                lueur.addColorStop(1 - s[0], Qt.rgba(a.r, a.g, a.b, s[2] * 0.45))
            }
            // Coloured in place, on the band round the border only, where the glow lies.
            const bande = Math.min(r + 32, width / 2, height / 2)
            ctx.globalCompositeOperation = "source-in"
            ctx.fillStyle = lueur
            ctx.fillRule = Qt.OddEvenFill
            ctx.beginPath()
            ctx.rect(0, 0, width, height)
            ctx.rect(bande, bande, width - 2 * bande, height - 2 * bande)
            ctx.fill()
            ctx.globalCompositeOperation = "source-over"
            ctx.strokeStyle = g
            ctx.lineWidth = 2
            bord(w - 2, h - 2)
            ctx.stroke()
        }
    }
    // On the clock the terminals' output is drawn on: the comets and the floods of every card
    // reach the window in the same frames.
    Battement {
        running: comete.mode === "anime" && comete.visible
        onTic: {
            const phase = OutilsFenetres.phaseComete()
            if (comete.logiciel) {
                tracePeinte.phase = phase
                tracePeinte.requestPaint()
            } else {
                trace.phase = phase
            }
        }
    }
}
