import QtQuick
import Wexmoor.Cartes
import Wexmoor.Fenetres

// While the agent behind a tile works, a light runs round its border, one lap every 2.6 s,
// redrawn at most 30 times a second; a still border when motion is unwelcome, paused, frozen
// or zen; nothing while the voice addresses the tile. It takes no click.
Item {
    id: comete
    property bool actif: false
    property color accent: PaletteCartes.orchestrator
    property bool paused: false
    property bool gele: false
    property bool adressee: false
    property real cornerRadius: 14
    readonly property string mode: OutilsFenetres.modeComete(actif, adressee, OutilsCartes.mouvementReduit(), paused,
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
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const a = comete.accent
            const w = width - 16, h = height - 16
            // Stops go clockwise from the start angle; Qt's conic gradient runs the other way.
            const g = ctx.createConicalGradient(width / 2, height / 2, -phase * 2 * Math.PI)
            const stops = [[0, a, 0], [0.55, a, 0.12], [0.82, a, 0.95], [0.86, "white", 0.95], [0.92, a, 0], [1, a, 0]]
            for (let i = stops.length - 1; i >= 0; --i) {
                const s = stops[i]
                const c = s[1] === "white" ? Qt.rgba(1, 1, 1, s[2]) : Qt.rgba(a.r, a.g, a.b, s[2])
                g.addColorStop(1 - s[0], c)
            }
            ctx.strokeStyle = g
            ctx.lineWidth = 2
            ctx.shadowColor = Qt.rgba(a.r, a.g, a.b, 0.45)
            ctx.shadowBlur = 7
            const r = Math.min(comete.cornerRadius, w / 2, h / 2)
            const x = 9, y = 9, lw = w - 2, lh = h - 2
            ctx.beginPath()
            ctx.roundedRect(x, y, lw, lh, r - 1, r - 1)
            ctx.stroke()
        }
    }
    Timer {
        running: comete.mode === "anime" && comete.visible
        repeat: true
        interval: 33
        triggeredOnStart: true
        onTriggered: {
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
