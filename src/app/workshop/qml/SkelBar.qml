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
    }
    // The band is a gradient of the bar's own rounded shape, so it never shows beyond the
    // rounded ends (a clip would be square). Its leading edge stands at x0 × 1.5 widths, it is
    // 0.55 of the width wide, clear at both edges and brightest in its middle.
    Rectangle {
        id: balayage
        objectName: "balayage"
        anchors.fill: parent
        radius: barre.rayon
        readonly property real debut: barre.x0 * 1.5
        readonly property real fin: debut + (fond.width > 0 ? Math.max(0.55 * fond.width, 1) / fond.width : 0.55)
        readonly property real milieu: (debut + fin) / 2
        function borne(p) { return Math.min(1, Math.max(0, p)) }
        function teinte(p) {
            const a = p <= debut || p >= fin ? 0
                    : 0.32 * (p < milieu ? (p - debut) / (milieu - debut) : (fin - p) / (fin - milieu))
            return Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, a)
        }
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: balayage.teinte(0) }
            GradientStop { position: balayage.borne(balayage.debut); color: balayage.teinte(balayage.borne(balayage.debut)) }
            GradientStop { position: balayage.borne(balayage.milieu); color: balayage.teinte(balayage.borne(balayage.milieu)) }
            GradientStop { position: balayage.borne(balayage.fin); color: balayage.teinte(balayage.borne(balayage.fin)) }
            GradientStop { position: 1; color: balayage.teinte(1) }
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
