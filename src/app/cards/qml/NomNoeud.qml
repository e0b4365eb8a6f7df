import QtQuick
import Wexmoor.Cartes

// A node's plain title, as it stands (never through the catalogue).
Text {
    property string titre
    property real zenT: PaletteCartes.zenT
    objectName: "nomNoeud"
    text: titre
    font: PaletteCartes.cardTitle(13, zenT)
    color: PaletteCartes.textPrimary
    maximumLineCount: 1
    elide: Text.ElideRight
}
