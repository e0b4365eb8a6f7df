import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Fichiers
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/aviary"

// The file previews pinned on the canvas: each a card with its node header, a rule and the
// preview, which offers only to open the file and to copy its path.
Repeater {
    id: cartes
    required property QtObject app
    readonly property ModeleCartesFichiers modele: ModeleCartesFichiers { app: cartes.app }

    model: modele.ids
    delegate: DraggableCard {
        id: carte
        required property string modelData
        readonly property var fiche: cartes.modele.carte(modelData)
        app: cartes.app
        noeudId: modelData
        Item {
            objectName: "carteFichier." + carte.modelData
            width: carte.vue.taille.width
            height: carte.vue.taille.height
            Accessible.role: Accessible.Grouping
            Accessible.name: carte.fiche.accessible || ""
            CardChrome {
                anchors.fill: parent
                accent: carte.vue.actif ? carte.fiche.teinte : PaletteCartes.stroke
                largeur: parent.width
                glow: carte.vue.actif
                cornerRadius: 14
                translucide: true
                Column {
                    anchors.fill: parent
                    clip: true
                    EnTeteNoeud {
                        id: entete
                        width: parent.width
                        env: carte.env
                        symbole: "doc.text.magnifyingglass"
                        accent: carte.fiche.teinte || PaletteCartes.orchestrator
                        infobulle: carte.fiche.infobulle || ""
                        titreTexte: carte.fiche.nom || ""
                        detail: carte.fiche.agent || ""
                        actif: carte.vue.actif
                        agrandie: carte.vue.agrandie
                        epinglee: carte.vue.epinglee
                        avecAgrandir: true
                        avecEpingler: true
                        avecFermer: true
                        onAgrandir: carte.vue.agrandir()
                        onEpingler: carte.vue.basculerEpingle()
                        onFermer: cartes.modele.fermer(carte.modelData)
                        onFocusDemande: carte.vue.focus()
                    }
                    Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
                    ApercuFichierVue {
                        width: parent.width
                        height: parent.height - entete.height - 1
                        chemin: carte.fiche.chemin || ""
                        contenu: carte.fiche.contenu
                        accent: carte.fiche.teinte || PaletteCartes.orchestrator
                        avecOuvrir: true
                        avecCopier: true
                        onOuvrir: cartes.modele.ouvrir(carte.modelData)
                        onCopierChemin: cartes.modele.copierChemin(carte.modelData)
                    }
                }
            }
        }
        Entree { cible: carte; depart: 0.94 }
    }
}
