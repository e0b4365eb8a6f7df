import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"

// The maximise button of a tile that has no node header buttons of its own: it maximises the
// tile, or restores the window plan when the tile is maximised. The whole square is clickable.
Item {
    id: bouton
    property bool agrandie: false
    signal action()
    readonly property string libelle: OutilsFenetres.libelleAgrandirTuile(agrandie)
    objectName: "boutonAgrandirTuile"
    width: 20
    height: 20


    Symbole {
        anchors.centerIn: parent
        nom: bouton.agrandie ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right"
        taille: 9
        font.bold: true
        color: PaletteCartes.textMuted
    }
    HoverHandler { id: survol }
    ZoneBouton {
        anchors.fill: parent
        rayonAnneau: 5
        Accessible.name: bouton.libelle
        onActionne: bouton.action()
    }
    ToolTip.visible: survol.hovered
    ToolTip.text: libelle
    ToolTip.delay: 600
}
