import QtQuick
import Wexmoor.Cartes

// A node's glyph: the agent tool's mark when it has one, in the brand's colour; otherwise its
// symbol in white on a rounded tile shaded from the accent to a fainter accent.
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

    Rectangle {
        objectName: "tuileGlyphe"
        visible: tuile.marque === ""
        anchors.fill: parent
        radius: tuile.rayon
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(tuile.accent.r, tuile.accent.g, tuile.accent.b, 0.9) }
            GradientStop { position: 1; color: Qt.rgba(tuile.accent.r, tuile.accent.g, tuile.accent.b, 0.4) }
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
        font.pointSize: PaletteCartes.pt(tuile.taillePolice * 1.3)
        color: "white"
    }
}
