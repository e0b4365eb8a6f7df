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

    Repeater {
        model: modele
        delegate: Item {
            id: rappel
            required property string identifiant
            required property string bord
            required property real ax
            required property real ay
            objectName: "rappel." + identifiant
            width: 26
            height: 26
            x: ax - 13
            y: ay - 13
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on x { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
            Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
            Accessible.role: Accessible.Button
            Accessible.name: identifiant
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: PaletteCartes.cardFill
                border.width: 1
                border.color: PaletteCartes.stroke
            }
            Symbole {
                anchors.centerIn: parent
                nom: "chevron." + ({ haut: "up", bas: "down", gauche: "left", droite: "right" })[rappel.bord]
                taille: 11
                font.bold: true
                color: PaletteCartes.textPrimary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: modele.amener(rappel.identifiant)
            }
        }
    }
}
