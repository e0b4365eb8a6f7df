import QtQuick
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The SSH page: the direct mode, which hides the destinations on screen, then the hosts with
// their add form, over the window's connections.
Column {
    id: page
    objectName: "pageSsh"
    property QtObject navigation
    spacing: 16
    readonly property QtObject hotes: FenetreReglages.connexions ? FenetreReglages.connexions.hotes : null

    BasculeReglage {
        objectName: "modeDirectPanneau"
        titre: OutilsCartes.texte("Mode direct")
        detail: OutilsCartes.texte("Masque les destinations (user@machine) à l'écran — pour montrer l'app en public. Les alias restent : ils sont faits pour être dits.")
        valeur: Defauts.revision, Defauts.lire("modeDirect", false) === true
        onBascule: function (voulu) {
            Defauts.ecrire("modeDirect", voulu)
            // The rows mask or show their destinations as they read the setting.
            if (page.hotes)
                page.hotes.rechargerHotes()
        }
    }
    Rectangle { width: page.width; height: 1; color: PaletteCartes.stroke }
    HotesSSHCorps {
        width: page.width
        modele: page.hotes
    }
}
