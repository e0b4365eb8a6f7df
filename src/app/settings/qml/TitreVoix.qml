import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A voice section's heading: its title, and under it what the section is for.
Column {
    property string titre
    property string sousTitre
    spacing: 2
    Text {
        text: parent.titre
        color: PaletteCartes.textPrimary
        font.pixelSize: 15
        font.bold: true
    }
    Text {
        width: parent.width
        text: parent.sousTitre
        color: PaletteCartes.textDim
        font.pixelSize: 10
        wrapMode: Text.Wrap
    }
}
