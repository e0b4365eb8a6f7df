import QtQuick
import Wexmoor.Cartes

// One shimmering placeholder bar: a faint base that a light band sweeps across, left to
// right, once every 0.95 s while the bar is on screen.
Item {
    id: barre
    property real hauteur: 9
    property real largeur: -1 // -1: as wide as offered
    property real rayon: 3
    property real zenT: PaletteCartes.zenT
    property real x0: -1

    implicitHeight: hauteur
    implicitWidth: largeur >= 0 ? largeur : 0
    height: hauteur

    Rectangle {
        id: fond
        anchors.fill: parent
        radius: barre.rayon
        color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b,
                       PaletteCartes.zen ? 0.06 : 0.10)
        clip: true
        Rectangle {
            objectName: "balayage"
            width: Math.max(0.55 * fond.width, 1)
            height: fond.height
            radius: barre.rayon
            x: barre.x0 * fond.width * 1.5
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                                             PaletteCartes.orchestrator.b, 0.32) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
    NumberAnimation on x0 {
        from: -1
        to: 1
        duration: 950
        loops: Animation.Infinite
        running: barre.visible
    }
}
