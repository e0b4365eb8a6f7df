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
    width: survolee ? 23 : 18
    height: 58
    radius: 9
    color: PaletteCartes.cardFillHi
    border.color: PaletteCartes.stroke
    border.width: 1
    Behavior on width { NumberAnimation { duration: 120 } }
    Accessible.role: Accessible.Button
    Accessible.name: OutilsCartes.texte("Afficher la barre de dessin")
    Symbole { anchors.centerIn: parent; nom: "chevron.right"; taille: 9; font.bold: true; color: PaletteCartes.textDim }
    MouseArea { id: zone; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
    ToolTip.visible: survolee
    ToolTip.text: OutilsCartes.texte("Afficher la barre de dessin")
    ToolTip.delay: 500
}
