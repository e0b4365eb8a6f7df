import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The card every voice section draws its rows on; rows are separated by `SeparateurVoix`.
Rectangle {
    default property alias rangees: colonne.data
    width: parent ? parent.width : 400
    height: colonne.implicitHeight
    radius: 12
    color: PaletteCartes.cardFill
    border.color: PaletteCartes.stroke
    border.width: 1
    Column {
        id: colonne
        width: parent.width
    }
}
