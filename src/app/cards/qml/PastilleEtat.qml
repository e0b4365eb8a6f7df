import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas

// A window's working state as a capsule: "TRAVAILLE" with a pulsing mark, "BESOIN DE VOUS"
// with a dot in the node's accent, "IDLE" with a muted dot, or its own words with a muted dot.
StatusCapsule {
    id: pastille
    property string etat: "idle"
    property color accent: PaletteCartes.orchestrator
    property bool paused: false
    property bool gele: false
    // Words of its own in place of the state's (an ended terminal says how it ended).
    property string libelle: ""
    texte: (libelle !== "" ? libelle : OutilsCanvas.etatLibelle(etat)).toUpperCase()
    teinte: etat === "travaille" ? PaletteCartes.warn : etat === "besoinDeVous" ? accent : PaletteCartes.textMuted
    glyphe: etat === "travaille" ? pulsation : point

    Component {
        id: pulsation
        PulsingGlyph { accent: PaletteCartes.warn; taille: 9; paused: pastille.paused; gele: pastille.gele }
    }
    Component {
        id: point
        Rectangle { width: 6; height: 6; radius: 3; color: pastille.teinte }
    }
}
