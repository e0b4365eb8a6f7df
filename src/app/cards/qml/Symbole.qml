import QtQuick
import Wexmoor.Cartes

// A system symbol, drawn from the icon font.
Text {
    property string nom
    property real taille: 10
    text: OutilsCartes.symbole(nom)
    font.family: OutilsCartes.familleSymboles
    font.pointSize: PaletteCartes.pt(taille * 1.25)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
