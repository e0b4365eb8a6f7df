import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A header action without chrome: a system symbol in the faint text colour, with its help text.
Item {
    id: bouton
    property string symbole
    property string libelle
    property string aide
    property real taille: 10
    property color couleur: PaletteCartes.textFaint
    signal action()
    implicitWidth: Math.max(glyphe.implicitWidth + 4, 18)
    implicitHeight: Math.max(glyphe.implicitHeight, 18)
    Symbole {
        id: glyphe
        anchors.centerIn: parent
        nom: bouton.symbole
        taille: bouton.taille
        font.bold: true
        color: bouton.couleur
    }
    HoverHandler { id: survol }
    ToolTip.visible: survol.hovered && bouton.aide !== ""
    ToolTip.text: bouton.aide
    ToolTip.delay: 500
    ZoneBouton {
        anchors.fill: parent
        Accessible.name: bouton.libelle !== "" ? bouton.libelle : bouton.aide
        onActionne: bouton.action()
    }
}
