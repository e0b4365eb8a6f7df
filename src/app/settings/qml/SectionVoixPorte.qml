import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The control door the command-line tools and the agents drive the cockpit through.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Porte de commande")
        sousTitre: OutilsCartes.texte("Le pont local des CLI et des agents (harlunectl).")
    }
    BasculeReglage {
        width: parent.width
        titre: OutilsCartes.texte("Ouvrir la porte de commande")
        detail: OutilsCartes.texte("Sur 127.0.0.1 seulement, derrière un jeton local. Les outils et les agents pilotent le cockpit — état, focus, dictée, mémoire.")
        valeur: section.panneau.porteActive
        onBascule: function (v) { section.panneau.basculerPorte(v) }
    }
    Row {
        x: 2
        spacing: 8
        Rectangle {
            width: 7; height: 7; radius: 3.5
            anchors.verticalCenter: parent.verticalCenter
            color: section.panneau.porteOuverte ? PaletteCartes.ok : PaletteCartes.textFaint
        }
        Text {
            objectName: "etatPorte"
            text: section.panneau.etatPorte
            color: PaletteCartes.textDim
            font.pixelSize: 10
        }
    }
}
