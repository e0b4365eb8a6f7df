import QtQuick
import Wexmoor.Cartes
import Wexmoor.Console

// The causality traces: for each flight of the engine, a comet from where the order came to
// the card it changed and a ring opening there (backward for an undo); with reduced motion or
// frozen animations, a still ring that fades in and out on the card. Nothing runs while no
// flight is under way.
Item {
    id: couche
    required property QtObject app
    objectName: "coucheTraitsCausalite"
    Accessible.ignored: true

    MoteurTraits { id: moteur; app: couche.app }
    readonly property var vols: moteur.vols
    readonly property bool actif: vols.length > 0 && width > 1 && height > 1
    readonly property bool sobre: OutilsCartes.reduit || couche.app.animationsPaused

    function lisse(v) { const x = Math.max(0, Math.min(1, v)); return x * x * (3 - 2 * x) }

    // One frame of every flight, from the engine's clock alone: shapes on the scene graph, a
    // canvas under the software renderer, which draws no shader.
    readonly property bool logiciel: GraphicsInfo.api === GraphicsInfo.Software
    CometesEnVol {
        id: cometes
        objectName: "cometesEtAnneaux"
        anchors.fill: parent
        visible: !couche.logiciel && couche.actif && !couche.sobre
        moteur: moteur
        couleur: PaletteCartes.orchestrator
    }
    Canvas {
        id: toile
        objectName: "cometesEtAnneauxPeints"
        anchors.fill: parent
        visible: couche.logiciel && couche.actif && !couche.sobre
        renderStrategy: Canvas.Immediate
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const maintenant = moteur.maintenantMs()
            const origine = couche.mapToItem(null, 0, 0)
            const c = PaletteCartes.orchestrator
            for (const vol of couche.vols) {
                const t = (maintenant - vol.depart) / 1000 - vol.delai
                if (t < 0)
                    continue
                const g = moteur.courbe(vol, origine, Qt.size(couche.width, couche.height))
                const i = t / 0.35
                if (i > 0 && i < 1) {
                    const f = i > 0.85 ? (1 - i) / 0.15 : 1
                    for (let k = 0; k < 9; ++k) {
                        const q = i - 0.035 * k
                        if (q <= 0)
                            break
                        const p = couche.lisse(q)
                        const x = (1 - p) * (1 - p) * g.dx + 2 * p * (1 - p) * g.cx + p * p * g.fx
                        const y = (1 - p) * (1 - p) * g.dy + 2 * p * (1 - p) * g.cy + p * p * g.fy
                        const s = 1 - k / 9
                        ctx.fillStyle = Qt.rgba(c.r, c.g, c.b, 0.95 * s * s * f)
                        ctx.beginPath()
                        ctx.arc(x, y, 3 * s * s + 1.2, 0, 2 * Math.PI)
                        ctx.fill()
                    }
                }
                const j = vol.inverse ? t : t - 0.35
                if (j >= 0 && j <= 0.4) {
                    const v = j / 0.4
                    ctx.strokeStyle = Qt.rgba(c.r, c.g, c.b, 0.85 * (1 - v) * (1 - v))
                    ctx.lineWidth = 0.4 + 2.2 * (1 - v)
                    ctx.beginPath()
                    ctx.arc(vol.x, vol.y, 10 + 38 * couche.lisse(v), 0, 2 * Math.PI)
                    ctx.stroke()
                }
            }
        }
    }
    // A frame at each display refresh, for as long as a flight is under way.
    Timer {
        interval: 16
        repeat: true
        running: toile.visible
        onTriggered: toile.requestPaint()
        onRunningChanged: if (!running) toile.requestPaint()
    }

    // The still rings: one per flight, created when the engine adds it and removed with it; a
    // ring already fading keeps its own course when another flight comes or goes.
    ListModel { id: sobres }
    function synchroniserSobres() {
        if (!couche.sobre) {
            sobres.clear()
            return
        }
        const ids = {}
        for (const vol of couche.vols)
            ids[vol.id] = true
        for (let i = sobres.count - 1; i >= 0; --i)
            if (!ids[sobres.get(i).ident])
                sobres.remove(i)
        const presents = {}
        for (let i = 0; i < sobres.count; ++i)
            presents[sobres.get(i).ident] = true
        for (const vol of couche.vols)
            if (!presents[vol.id])
                sobres.append({ ident: vol.id, cx: vol.x, cy: vol.y, delai: vol.delai })
    }
    onVolsChanged: synchroniserSobres()
    onSobreChanged: synchroniserSobres()
    Component.onCompleted: synchroniserSobres()
    Repeater {
        model: sobres
        delegate: Rectangle {
            id: anneau
            required property real cx
            required property real cy
            required property real delai
            objectName: "anneauSobre"
            x: cx - 32
            y: cy - 32
            width: 64
            height: 64
            radius: 32
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.75)
            opacity: 0
            Component.onCompleted: fondu.start()
            SequentialAnimation {
                id: fondu
                PauseAnimation { duration: Math.max(0, anneau.delai * 1000) * moteur.ralenti }
                NumberAnimation { target: anneau; property: "opacity"; to: 1; duration: 180 * moteur.ralenti; easing.type: Easing.OutQuad }
                PauseAnimation { duration: 40 * moteur.ralenti }
                NumberAnimation { target: anneau; property: "opacity"; to: 0; duration: 320 * moteur.ralenti; easing.type: Easing.InQuad }
            }
        }
    }
}
