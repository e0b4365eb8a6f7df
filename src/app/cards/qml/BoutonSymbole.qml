import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// A bare symbol that is a button, without frame or highlight: the pointer, Space or Return
// once Tab has brought the focus, and a screen reader's Press all emit `actionne`. Its
// tooltip, when it has one, shows under the pointer.
Item {
    id: bouton
    property string nom
    property real taille: 9
    property bool gras: true
    property color couleur: PaletteCartes.textFaint
    property string libelle
    property string infobulle
    readonly property alias zone: zone
    signal actionne()
    implicitWidth: 18
    implicitHeight: 18

    Symbole {
        anchors.centerIn: parent
        nom: bouton.nom
        taille: bouton.taille
        font.bold: bouton.gras
        color: bouton.couleur
    }
    HoverHandler { id: survol }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        Accessible.name: bouton.libelle
        onActionne: bouton.actionne()
    }
    ToolTip.visible: survol.hovered && infobulle !== ""
    ToolTip.text: infobulle
    ToolTip.delay: 600
}
