import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Hermes
import "qrc:/wexmoor/canvas"

// The chat cards on the canvas, each a window among the others.
Repeater {
    id: couche
    required property QtObject app
    readonly property ModeleCartesChat cartesChat: ModeleCartesChat { app: couche.app }
    model: ModeleSorties { source: couche.cartesChat; cle: "identifiant" }
    delegate: DraggableCard {
        id: carte
        required partant
        required property string identifiant
        required property QtObject carteChat
        app: couche.app
        noeudId: identifiant
        z: vue.zFenetre
        reductible: true
        CarteChatVue {
            env: carte.env
            modele: carte.carteChat
            taille: carte.vue.taille
            actif: carte.vue.actif
            agrandie: carte.vue.agrandie
            epinglee: carte.vue.epinglee
            onAgrandir: carte.vue.agrandir()
            onEpingler: carte.vue.basculerEpingle()
            onFocusDemande: carte.vue.focus()
        }
        Entree { cible: carte; depart: 0.92 }
    }
}
