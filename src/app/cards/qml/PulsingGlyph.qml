import QtQuick
import Wexmoor.Cartes

// The living "working" mark: breathes and turns, in step with every other one on screen,
// from the clock; still when paused, frozen or under reduced motion.
Text {
    id: glyphe
    property color accent: PaletteCartes.orchestrator
    property real taille: 10
    property bool paused: false
    property bool gele: false
    readonly property bool fige: paused || gele || OutilsCartes.reduit
    text: "✻"
    color: accent
    font.pixelSize: taille
    font.bold: true
    opacity: 1
    rotation: 0

    // At each tick of the shared clock, not at every frame: a frame drawn for this mark alone
    // would come as often as the renderer can draw.
    Battement {
        running: !glyphe.fige && glyphe.visible
        onTic: {
            const p = OutilsCartes.pouls(OutilsCartes.secondes())
            glyphe.opacity = p.opacite
            glyphe.rotation = p.angle
        }
    }
    onFigeChanged: if (fige) { opacity = 1; rotation = 0 }
}
