import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/cards"

// The world's layer of the tmux sessions a previous run left behind: one card, a node of the
// canvas like any other, while there is any. Showing the layer asks for the probe; the probe
// itself runs once per process.
Item {
    id: couche
    objectName: "coucheSurvivants"
    required property QtObject app
    required property QtObject store
    required property QtObject controleur
    readonly property bool montre: store.nombre > 0

    Loader {
        id: chargeur
        active: false
        sourceComponent: DraggableCard {
            id: carte
            app: couche.app
            noeudId: "survivants"
            z: 42
            CardChrome {
                objectName: "chromeSurvivants"
                width: carte.width
                height: carte.height
                accent: PaletteCartes.orchestrator
                avecAccent: true
                SurvivantsCard {
                    anchors.fill: parent
                    store: couche.store
                    color: "transparent"
                    border.width: 0
                }
            }
            Entree { cible: carte; depart: 0.92 }
        }
    }
    // Leaving, the card shrinks back to 0.92 as it fades.
    ParallelAnimation {
        id: sortie
        onFinished: chargeur.active = couche.montre
        NumberAnimation { target: chargeur.item; property: "entreeOpacite"; to: 0; duration: 200 }
        NumberAnimation { target: chargeur.item; property: "entreeEchelle"; to: 0.92; duration: 200 }
    }
    onMontreChanged: {
        if (montre) {
            sortie.stop()
            chargeur.active = true
            if (chargeur.item) { chargeur.item.entreeOpacite = 1; chargeur.item.entreeEchelle = 1 }
        } else if (chargeur.item) {
            sortie.start()
        }
    }
    Component.onCompleted: {
        chargeur.active = montre
        controleur.sonderSurvivants()
    }
}
