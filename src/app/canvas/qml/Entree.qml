import QtQuick
import Wexmoor.Canvas

// A node entering the world: from a slightly smaller scale and transparent, on a spring. A
// frame that leaves (its `partant`) goes back the same way, at the same pace, and one taken
// back before it is gone returns from where its leaving had brought it.
Item {
    id: entree
    property Item cible
    property real depart: 0.92
    property int retard: 0
    readonly property int duree: OutilsCanvas.dureeFondu
    SequentialAnimation {
        id: arrivee
        running: true
        ScriptAction { script: { entree.cible.entreeOpacite = 0; entree.cible.entreeEchelle = entree.depart } }
        PauseAnimation { duration: entree.retard }
        ParallelAnimation {
            SpringAnimation { target: entree.cible; property: "entreeEchelle"; to: 1; spring: 2.53; damping: 0.34; epsilon: 0.001 }
            NumberAnimation { target: entree.cible; property: "entreeOpacite"; to: 1; duration: entree.duree }
        }
    }
    SequentialAnimation {
        id: sortie
        PauseAnimation { duration: entree.retard }
        ParallelAnimation {
            SpringAnimation { target: entree.cible; property: "entreeEchelle"; to: entree.depart; spring: 2.53; damping: 0.34; epsilon: 0.001 }
            NumberAnimation { target: entree.cible; property: "entreeOpacite"; to: 0; duration: entree.duree }
        }
    }
    ParallelAnimation {
        id: retour
        SpringAnimation { target: entree.cible; property: "entreeEchelle"; to: 1; spring: 2.53; damping: 0.34; epsilon: 0.001 }
        NumberAnimation { target: entree.cible; property: "entreeOpacite"; to: 1; duration: entree.duree }
    }
    Connections {
        target: entree.cible
        ignoreUnknownSignals: true
        function onPartantChanged() {
            arrivee.stop()
            if (entree.cible.partant) {
                retour.stop()
                sortie.start()
            } else {
                sortie.stop()
                retour.start()
            }
        }
    }
}
