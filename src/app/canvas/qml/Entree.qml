import QtQuick

// A node entering the world: from a slightly smaller scale and transparent, on a spring.
Item {
    id: entree
    property Item cible
    property real depart: 0.92
    property int retard: 0
    SequentialAnimation {
        running: true
        ScriptAction { script: { entree.cible.entreeOpacite = 0; entree.cible.entreeEchelle = entree.depart } }
        PauseAnimation { duration: entree.retard }
        ParallelAnimation {
            SpringAnimation { target: entree.cible; property: "entreeEchelle"; to: 1; spring: 2.53; damping: 0.34; epsilon: 0.001 }
            NumberAnimation { target: entree.cible; property: "entreeOpacite"; to: 1; duration: 250 }
        }
    }
}
