import QtQuick
import Wexmoor.Cartes

// A section heading of the aviary.
Item {
    property string texte: ""
    property int haut: 12
    width: parent ? parent.width : 268
    height: visible ? haut + titre.implicitHeight + 6 : 0
    Text {
        id: titre
        x: 14; y: parent.haut
        text: parent.texte
        font.pixelSize: 9; font.weight: Font.DemiBold; font.letterSpacing: 1.4
        color: PaletteCartes.textFaint
    }
}
