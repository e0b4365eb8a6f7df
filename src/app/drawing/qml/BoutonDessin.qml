import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A plain button of the drawing layer: a symbol (or a text) on an optional rounded ground.
Item {
    id: bouton
    property string symbole
    property string texte
    property real taille: 12
    property color encre: PaletteCartes.textDim
    property color fond: "transparent"
    property real rayon: 7
    property string aide
    // What a screen reader says: the tooltip unless the button has a shorter name.
    property string nom: aide
    property string famille
    property bool italique: false
    property int poids: Font.Normal
    signal clique()
    implicitWidth: 30
    implicitHeight: 26
    Rectangle { anchors.fill: parent; radius: bouton.rayon; color: bouton.fond }
    Symbole {
        anchors.centerIn: parent
        visible: bouton.symbole !== ""
        nom: bouton.symbole
        taille: bouton.taille
        font.weight: bouton.poids
        color: bouton.enabled ? bouton.encre : PaletteCartes.textFaint
    }
    Text {
        anchors.centerIn: parent
        visible: bouton.symbole === ""
        text: bouton.texte
        font.family: bouton.famille
        font.italic: bouton.italique
        font.weight: bouton.poids
        font.pointSize: PaletteCartes.pt(bouton.taille)
        color: bouton.encre
    }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        hoverEnabled: true
        Accessible.name: bouton.nom
        onActionne: bouton.clique()
    }
    ToolTip.visible: zone.containsMouse && aide !== ""
    ToolTip.text: aide
    ToolTip.delay: 500
}
