import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// One row of the voice list: a check when it is the voice in force.
Rectangle {
    id: ligne
    property string titre
    property string detail
    property bool choisie
    signal active()
    width: parent ? parent.width : 320
    height: visible ? textes.implicitHeight + 12 : 0
    color: choisie ? PaletteCartes.cardFillHi : "transparent"
    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Symbole {
            nom: ligne.choisie ? "checkmark.circle.fill" : "circle"
            taille: 11
            color: ligne.choisie ? PaletteCartes.orchestrator : PaletteCartes.textFaint
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: textes
            width: ligne.width - 50
            Text { text: ligne.titre; color: PaletteCartes.textPrimary; font.pixelSize: 12 }
            Text {
                visible: text !== ""
                width: parent.width
                text: ligne.detail
                color: PaletteCartes.textDim
                font.pixelSize: 10
                wrapMode: Text.Wrap
            }
        }
    }
    ZoneBouton {
        anchors.fill: parent
        Accessible.name: ligne.titre
        Accessible.selected: ligne.choisie
        onActionne: ligne.active()
    }
}
