import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A navigation button of the browser card: its symbol at 12 points, semibold, in a 22-point
// square; faint and deaf to clicks while it cannot act.
Item {
    id: bouton
    property string symbole
    property string libelle
    property bool actif: true
    signal action()
    width: 22
    height: 22

    Symbole {
        objectName: "glypheNav"
        anchors.centerIn: parent
        nom: bouton.symbole
        taille: 12
        font.weight: Font.DemiBold
        color: bouton.actif ? PaletteCartes.textDim : PaletteCartes.textFaint
        opacity: bouton.actif ? 1 : 0.4
    }
    HoverHandler { id: survol }
    ZoneBouton {
        anchors.fill: parent
        enabled: bouton.actif
        Accessible.name: bouton.libelle
        onActionne: bouton.action()
    }
    ToolTip.visible: survol.hovered && libelle !== ""
    ToolTip.text: libelle
    ToolTip.delay: 600
}
