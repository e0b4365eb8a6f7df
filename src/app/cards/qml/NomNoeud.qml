import QtQuick
import Wexmoor.Cartes

// A node's plain title, as it stands (never through the catalogue).
Text {
    property string titre
    property real zenT: Palette.zenT
    objectName: "nomNoeud"
    text: titre
    font: Palette.cardTitle(13, zenT)
    color: Palette.textPrimary
    maximumLineCount: 1
    elide: Text.ElideRight
}
