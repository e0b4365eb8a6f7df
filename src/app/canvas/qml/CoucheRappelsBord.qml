import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import "qrc:/wexmoor/cards"

// A chevron on the viewport's edge for each node lying wholly off screen, pointing at it; a
// tap brings the node in and gives it the focus. Drawn in viewport coordinates.
Item {
    id: couche
    required property QtObject app
    objectName: "coucheRappelsBord"

    ModeleRappelsBord { id: modele; app: couche.app }

    // A list view only for its removal hook: each row is a point at the origin holding its
    // marker where the reminder says, and a row that goes keeps its marker while it fades.
    ListView {
        anchors.fill: parent
        interactive: false
        model: modele
        delegate: Item {
            id: ligne
            required property string identifiant
            required property string bord
            required property real ax
            required property real ay
            width: 0
            height: 0
            ListView.onRemove: retrait.start()
            SequentialAnimation {
                id: retrait
                PropertyAction { target: ligne; property: "ListView.delayRemove"; value: true }
                PropertyAction { target: rappel; property: "enabled"; value: false }
                NumberAnimation { target: rappel; property: "opacity"; to: 0; duration: 180; easing.type: Easing.InOutQuad }
                PropertyAction { target: ligne; property: "ListView.delayRemove"; value: false }
            }
            Item {
                id: rappel
                objectName: "rappel." + ligne.identifiant
                width: 26
                height: 26
                x: ligne.ax - 13
                y: ligne.ay - 13
                opacity: 0
                Component.onCompleted: opacity = 1
                Behavior on x { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
                Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
                Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
                Rectangle {
                    anchors.fill: parent
                    radius: 13
                    color: PaletteCartes.cardFill
                    border.width: 1
                    border.color: PaletteCartes.stroke
                }
                Symbole {
                    anchors.centerIn: parent
                    nom: "chevron." + ({ haut: "up", bas: "down", gauche: "left", droite: "right" })[ligne.bord]
                    taille: 11
                    font.bold: true
                    color: PaletteCartes.textPrimary
                }
                ZoneBouton {
                    anchors.fill: parent
                    rayonAnneau: 13
                    Accessible.name: ligne.identifiant
                    onActionne: modele.amener(ligne.identifiant)
                }
            }
        }
    }
}
