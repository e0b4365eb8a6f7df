import QtQuick
import Wexmoor.Cartes

// The band behind a node's header: the accent fading down to nothing, or, under the epic
// theme outside zen mode, a gilt band that ignores the accent. `fond` is what the header lays
// under the band; an opaque one is mixed into the band's own gradient, which then draws as
// one opaque layer (the same colours as the accent blended over it, without a blended pass
// over the header on every frame of a zoom).
Item {
    id: bande
    property color accent: PaletteCartes.orchestrator
    property real intensite: 0.09
    property color fond: "transparent"
    property real zenT: PaletteCartes.zenT
    // The radius of a card's top corners, where the band follows them; square when 0. By
    // default the radius of the rounded frame that holds the band, when the band lies along
    // that frame's top edge.
    property real rayonHaut: rayonCadre
    // The nearest rounded frame among the band's ancestors: a card chrome, or a rounded
    // rectangle.
    readonly property Item cadre: {
        for (let p = bande.parent; p; p = p.parent)
            if (typeof p.cornerRadius === "number" || (typeof p.radius === "number" && p.radius > 0 && p.border !== undefined))
                return p
        return null
    }
    readonly property real rayonCadre: {
        if (!cadre)
            return 0
        let x = 0, y = 0
        for (let p = bande; p && p !== cadre; p = p.parent) {
            x += p.x
            y += p.y
        }
        const rayon = typeof cadre.cornerRadius === "number" ? cadre.cornerRadius : cadre.radius
        return Math.abs(x) < 0.5 && Math.abs(y) < 0.5 && width >= cadre.width - 0.5 ? rayon : 0
    }
    readonly property bool epopee: PaletteCartes.epopee
    readonly property bool fondOpaque: fond.a >= 1
    // Rounded at the top only: each layer runs `rayonHaut` below the band, cut off at its foot.
    readonly property real hauteurCouche: height + rayonHaut
    readonly property real pied: height / Math.max(hauteurCouche, 1)
    clip: rayonHaut > 0

    Rectangle {
        width: parent.width
        height: bande.hauteurCouche
        radius: bande.rayonHaut
        visible: bande.fond.a > 0 && !(bande.fondOpaque && !bande.epopee)
        color: bande.fond
    }
    Rectangle {
        width: parent.width
        height: bande.hauteurCouche
        radius: bande.rayonHaut
        visible: !bande.epopee
        gradient: Gradient {
            GradientStop {
                position: 0
                color: bande.fondOpaque ? Qt.tint(bande.fond, Qt.rgba(bande.accent.r, bande.accent.g, bande.accent.b, bande.intensite))
                                        : Qt.rgba(bande.accent.r, bande.accent.g, bande.accent.b, bande.intensite)
            }
            GradientStop {
                position: bande.pied
                color: bande.fondOpaque ? bande.fond : Qt.rgba(bande.accent.r, bande.accent.g, bande.accent.b, 0)
            }
        }
    }
    Rectangle {
        width: parent.width
        height: bande.hauteurCouche
        radius: bande.rayonHaut
        visible: bande.epopee
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.32, 0.22, 0.10, 1) }
            GradientStop { position: bande.pied; color: Qt.rgba(0.19, 0.13, 0.06, 1) }
        }
        Rectangle {
            width: parent.width; height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 0.88, 0.55, 0.5) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            y: bande.height - height
            width: parent.width; height: 1.5
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0.55, 0.40, 0.14, 0.2) }
                GradientStop { position: 0.5; color: Qt.rgba(0.95, 0.78, 0.35, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.55, 0.40, 0.14, 0.2) }
            }
        }
    }
}
