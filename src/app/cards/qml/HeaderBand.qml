import QtQuick
import Wexmoor.Cartes

// The band behind a node's header: the accent fading down to nothing, or, under the epic
// theme outside zen mode, a gilt band that ignores the accent.
Item {
    id: bande
    property color accent: PaletteCartes.orchestrator
    property real intensite: 0.09
    property real zenT: PaletteCartes.zenT
    readonly property bool epopee: PaletteCartes.epopee

    Rectangle {
        anchors.fill: parent
        visible: !bande.epopee
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(bande.accent.r, bande.accent.g, bande.accent.b, bande.intensite) }
            GradientStop { position: 1; color: Qt.rgba(bande.accent.r, bande.accent.g, bande.accent.b, 0) }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: bande.epopee
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.32, 0.22, 0.10, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.19, 0.13, 0.06, 1) }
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
            anchors.bottom: parent.bottom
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
