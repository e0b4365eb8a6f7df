import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: PaletteCartes.stroke
}
