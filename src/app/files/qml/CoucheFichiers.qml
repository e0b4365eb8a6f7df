import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Fichiers
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/review"

// The Files window on the canvas while it is open: a window like the terminals, at the depth
// the window manager gives it (the card stands among the other windows),
// hidden while another one is maximised or on the stage.
Repeater {
    id: couche
    required property QtObject app
    readonly property ModeleFenetreFichiers modele: ModeleFenetreFichiers { app: couche.app }

    model: ModeleSorties { source: couche.modele.ouverte }
    delegate: DraggableCard {
        id: carte
        required partant
        app: couche.app
        noeudId: "fichiers.fenetre"
        z: vue.zFenetre
        reductible: true
        FenetreFichiersVue {
            env: carte.env
            modele: couche.modele
            taille: carte.vue.taille
            agrandie: carte.vue.agrandie
            epinglee: carte.vue.epinglee
            onAgrandir: carte.vue.agrandir()
            onEpingler: carte.vue.basculerEpingle()
            onFocusDemande: carte.vue.focus()
            corps: RectoFichiers { app: couche.app; largeur: carte.vue.taille.width }
        }
        Entree { cible: carte; depart: 0.94 }
        // The review's bare keys, bound only while the review is on and this window has the focus.
        RaccourcisRevue { revue: couche.app.revueDiff }
    }
}
