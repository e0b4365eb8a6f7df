import QtQuick
import Wexmoor.Cartes
import Wexmoor.Atelier

// The picture of a card: the same view, still (no window buttons, every block final), over the
// canvas background, drawn at twice the node's size and handed back to the workshop. It stands
// far from the visible world; a grab draws it wherever it is.
Item {
    id: hote
    required property AtelierStore cartes

    Connections {
        target: hote.cartes
        function onImageDemandee(id, carte, largeur, hauteur) {
            const copie = gabarit.createObject(hote, { cardId: id, carte: carte, largeur: largeur, hauteur: hauteur })
            copie.photographier()
        }
    }
    Component {
        id: gabarit
        Rectangle {
            id: fond
            property string cardId
            property var carte
            property real largeur
            property real hauteur
            width: largeur
            height: hauteur
            color: PaletteCartes.bg
            ModeleCarteGeneree { id: modele; carte: fond.carte }
            GenerativeCardView {
                anchors.fill: parent
                modele: modele
                snapshot: true
            }
            // The background again outside the card's rounded outline, where its shadow would
            // darken the picture's corners.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -14
                radius: 28
                color: "transparent"
                border.width: 14
                border.color: PaletteCartes.bg
            }
            function photographier() {
                // One frame later, once the view has laid itself out.
                Qt.callLater(() => {
                    const pris = fond.grabToImage((resultat) => {
                        hote.cartes.imageRendue(fond.cardId, resultat.image)
                        fond.destroy()
                    }, Qt.size(fond.largeur * 2, fond.hauteur * 2))
                    if (!pris) {
                        hote.cartes.imageRatee(fond.cardId)
                        fond.destroy()
                    }
                })
            }
        }
    }
}
