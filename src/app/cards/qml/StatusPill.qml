import QtQuick
import Wexmoor.Cartes

// An agent's status as a capsule: its word, tint and glyph.
StatusCapsule {
    id: pilule
    property string status: "idle"
    property color accent: PaletteCartes.orchestrator
    property bool gele: false
    readonly property var forme: OutilsCartes.pilule(status, accent, zenT)
    texte: forme.texte
    teinte: forme.teinte
    glyphe: forme.glyphe === "point" ? point : forme.glyphe === "pulsation" ? pulsation : symbole

    Component {
        id: point
        Rectangle { width: 6; height: 6; radius: 3; color: pilule.teinte }
    }
    Component {
        id: pulsation
        PulsingGlyph { accent: pilule.accent; taille: 10; gele: pilule.gele }
    }
    Component {
        id: symbole
        Text {
            text: pilule.forme.symbole
            font.family: OutilsCartes.familleSymboles
            font.pixelSize: 10
            font.weight: Font.Black
            color: pilule.teinte
        }
    }
}
