import QtQuick
import Wexmoor.Cartes
import Wexmoor.Atelier

// The primer of a build site before its first block: one empty skeleton bar in the dashed frame.
Item {
    objectName: "amorce"
    property real zenT: PaletteCartes.zenT
    implicitHeight: 52
    height: 52
    SkelBar { x: 1; y: 1; width: parent.width - 2; hauteur: 50; rayon: 9 }
    CadreTirets {
        anchors.fill: parent
        couleur: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, PaletteCartes.zen ? 0.4 : 0.55)
    }
}
