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

    FrameAnimation {
        running: !glyphe.paused && !glyphe.gele && glyphe.visible
        onTriggered: glyphe.rotation = OutilsCartes.rotation(OutilsCartes.secondes())
    }
}
