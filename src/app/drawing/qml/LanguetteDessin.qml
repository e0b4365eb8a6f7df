import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The tab that stands for the hidden tool bar at the left edge.
Rectangle {
    id: languette
    objectName: "languetteDessin"
    readonly property bool survolee: zone.containsMouse
    property alias zone: zone
    // Space, Return or a screen reader's Press: the pointer's own tap is its parent's.
    signal ouvrir()
    width: survolee ? 23 : 18
    height: 58
    radius: 9
    color: PaletteCartes.cardFillHi
    border.color: PaletteCartes.stroke
    border.width: 1
    Behavior on width { NumberAnimation { duration: 120 } }
    Symbole { anchors.centerIn: parent; nom: "chevron.right"; taille: 9; font.bold: true; color: PaletteCartes.textDim }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        rayonAnneau: languette.radius
        Accessible.name: OutilsCartes.texte("Afficher la barre de dessin")
        onActionne: languette.ouvrir()
    }
    ToolTip.visible: survolee
    ToolTip.text: OutilsCartes.texte("Afficher la barre de dessin")
    ToolTip.delay: 500
}
