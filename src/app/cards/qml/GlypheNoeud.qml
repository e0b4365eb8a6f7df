import QtQuick
import Wexmoor.Cartes

// A node's glyph: the agent tool's mark when it has one, in the brand's colour; otherwise its
// symbol in white, bold, on a rounded tile shaded from the accent at the top leading corner to
// a fainter accent at the bottom trailing one.
Item {
    id: tuile
    property string symbole
    // The tool whose mark is drawn, "" for none.
    property string marque
    property color accent: PaletteCartes.orchestrator
    property real cote: 20
    property real rayon: 6
    property real taillePolice: 10
    width: cote
    height: cote

    Canvas {
        id: fond
        objectName: "tuileGlyphe"
        visible: tuile.marque === ""
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const a = tuile.accent
            const degrade = ctx.createLinearGradient(0, 0, width, height)
            degrade.addColorStop(0, Qt.rgba(a.r, a.g, a.b, 0.9))
            degrade.addColorStop(1, Qt.rgba(a.r, a.g, a.b, 0.4))
            ctx.fillStyle = degrade
            ctx.beginPath()
            ctx.roundedRect(0, 0, width, height, tuile.rayon, tuile.rayon)
            ctx.fill()
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onVisibleChanged: if (visible) requestPaint()
        Connections {
            target: tuile
            function onAccentChanged() { fond.requestPaint() }
            function onRayonChanged() { fond.requestPaint() }
        }
    }
    MarqueCLI {
        objectName: "marqueGlyphe"
        visible: tuile.marque !== ""
        anchors.centerIn: parent
        cli: tuile.marque
        cote: tuile.cote
        width: cote
        height: cote
        monochrome: PaletteCartes.textPrimary
    }
    Text {
        objectName: "symboleGlyphe"
        visible: tuile.marque === ""
        anchors.centerIn: parent
        text: OutilsCartes.symbole(tuile.symbole)
        font.family: OutilsCartes.familleSymboles
        font.pointSize: PaletteCartes.pt(tuile.taillePolice * 1.25)
        font.bold: true
        color: "white"
    }
}
