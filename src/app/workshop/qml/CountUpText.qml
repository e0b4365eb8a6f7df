import QtQuick
import Wexmoor.Cartes
import Wexmoor.Atelier

// A figure: a plain number counts up from 0 over 0.9 s when it comes on screen and ends on the
// figure as written; any other text, and every figure of an exported image, stands still.
Text {
    id: chiffre
    property string target
    property color couleur: PaletteCartes.textPrimary
    property bool snapshot: false
    property real zenT: PaletteCartes.zenT
    property double start: Date.now()
    property bool paused: false
    property real ecoule: 0
    readonly property bool compte: !snapshot && OutilsAtelier.compte(target)

    objectName: "chiffre"
    text: compte ? OutilsAtelier.compteur(target, ecoule) : target
    textFormat: Text.PlainText
    color: couleur
    font.pixelSize: compte || snapshot ? 22 : 18
    font.weight: Font.Black
    Component.onCompleted: recommencer()
    // Counts again from 0, as when the figure came on screen.
    function recommencer() { start = Date.now(); paused = false; ecoule = 0 }

    // The glow under every form of the figure: its own colour at half strength, none in zen.
    LueurTexte {
        objectName: "lueurChiffre"
        z: -1
        x: -2 * rayon
        y: -2 * rayon
        width: chiffre.width + 4 * rayon
        height: chiffre.height + 4 * rayon
        rayon: 4
        texte: chiffre.text
        police: chiffre.font
        couleur: PaletteCartes.zen ? "transparent" : Qt.rgba(chiffre.couleur.r, chiffre.couleur.g, chiffre.couleur.b, 0.5)
    }
    FrameAnimation {
        running: chiffre.compte && !chiffre.paused
        onTriggered: {
            chiffre.ecoule = (Date.now() - chiffre.start) / 1000
            if (chiffre.ecoule >= 0.95)
                chiffre.paused = true
        }
    }
}
