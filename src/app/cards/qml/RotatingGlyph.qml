import QtQuick
import Wexmoor.Cartes

// The "⟳" of a step in progress: one clockwise turn every two seconds, from the clock; it
// stops at the angle reached while paused or frozen.
Text {
    id: glyphe
    property color accent: PaletteCartes.orchestrator
    property bool paused: false
    property bool gele: false
    text: "⟳"
    color: accent
    font.family: "monospace"
    font.pixelSize: 11

    // At each tick of the shared clock, not at every frame: a frame drawn for this mark alone
    // would come as often as the renderer can draw.
    Battement {
        running: !glyphe.paused && !glyphe.gele && glyphe.visible
        onTic: glyphe.rotation = OutilsCartes.rotation(OutilsCartes.secondes())
    }
}
