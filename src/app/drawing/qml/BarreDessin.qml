import QtQuick
import Wexmoor.Cartes
import Wexmoor.Dessin

// The drawing tools down the left edge, the undo button, and with the cockpit's state a
// terminal in the scene's folder and the browser.
Rectangle {
    id: barre
    objectName: "barreDessin"
    property QtObject app: null
    ActionsBarreDessin { id: actions; app: barre.app }
    readonly property var outils: [
        ["selection", "cursorarrow", "Sélection"], ["main", "hand.raised", "Main — déplacer la vue"],
        ["rectangle", "square", "Rectangle"], ["losange", "diamond", "Losange"], ["ellipse", "circle", "Ellipse"],
        ["fleche", "arrow.up.right", "Flèche"], ["ligne", "line.diagonal", "Ligne"],
        ["crayon", "scribble", "Crayon — main levée"], ["texte", "character.cursor.ibeam", "Texte"],
        ["gomme", "eraser", "Gomme"]]
    width: colonne.width + 12
    height: colonne.height + 12
    radius: 12
    color: PaletteCartes.cardFillHi
    border.color: PaletteCartes.stroke
    border.width: 1

    Column {
        id: colonne
        x: 6; y: 6
        spacing: 3
        Repeater {
            model: barre.outils
            delegate: BoutonDessin {
                required property var modelData
                objectName: "outil." + modelData[0]
                readonly property bool courant: StoreDessin.outil === modelData[0]
                width: 30; height: 30
                rayon: 8
                symbole: modelData[1]
                taille: 13
                aide: OutilsCartes.texte(modelData[2])
                encre: courant ? PaletteCartes.bg : PaletteCartes.textDim
                fond: courant ? PaletteCartes.textPrimary : "transparent"
                onClique: StoreDessin.choisirOutil(modelData[0])
            }
        }
        Item { width: 30; height: 7; Rectangle { anchors.centerIn: parent; width: 22; height: 1; color: PaletteCartes.stroke } }
        BoutonDessin {
            objectName: "annulerDessin"
            symbole: "arrow.uturn.backward"
            enabled: StoreDessin.peutAnnuler
            encre: StoreDessin.peutAnnuler ? PaletteCartes.textDim : PaletteCartes.textFaint
            aide: OutilsCartes.texte("Annuler le dernier geste de dessin")
            nom: OutilsCartes.texte("Annuler le dessin")
            onClique: StoreDessin.annuler()
        }
        Item { visible: barre.app !== null; width: 30; height: 7; Rectangle { anchors.centerIn: parent; width: 22; height: 1; color: PaletteCartes.stroke } }
        BoutonDessin {
            objectName: "terminalDessin"
            visible: barre.app !== null
            symbole: "apple.terminal"
            aide: OutilsCartes.texte("Ouvrir un terminal dans le dossier de la scène")
            nom: OutilsCartes.texte("Ouvrir un terminal")
            onClique: actions.ouvrirTerminal()
        }
        BoutonDessin {
            visible: barre.app !== null
            symbole: "globe"
            encre: barre.app && barre.app.tuiles.browserVisible ? PaletteCartes.textPrimary : PaletteCartes.textDim
            aide: OutilsCartes.texte("Ouvrir le navigateur")
            onClique: actions.ouvrirNavigateur()
        }
    }
}
