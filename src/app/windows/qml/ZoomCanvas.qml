import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"

// The camera's controls in a capsule at the bottom left: zoom out, the zoom read out (a click
// goes back to 100 %), zoom in, reframe, save as a recipe. Shown by any camera move, it fades
// out 1.6 s after the last one.
Item {
    id: dial
    required property QtObject app
    objectName: "zoomCanvas"
    implicitWidth: capsule.width
    implicitHeight: capsule.height
    readonly property bool montre: cadran.visible

    CadranZoom { id: cadran; app: dial.app }

    opacity: montre ? 1 : 0
    visible: montre || opacity > 0
    enabled: montre
    // The same ease for the fade-in and the fade-out.
    Behavior on opacity { NumberAnimation { objectName: "fonduCadran"; duration: 180; easing.type: Easing.OutQuad } }

    component Bouton: Item {
        id: bouton
        property string symbole
        property string aide
        signal active()
        width: 22
        height: 20
        Symbole {
            anchors.centerIn: parent
            nom: bouton.symbole; taille: 10; font.weight: Font.DemiBold; color: PaletteCartes.textMuted
        }
        ToolTip.visible: zone.containsMouse
        ToolTip.delay: 600
        ToolTip.text: aide
        ZoneBouton {
            id: zone
            anchors.fill: parent
            hoverEnabled: true
            Accessible.name: bouton.aide
            onActionne: bouton.active()
        }
    }
    component Regle: Rectangle { width: 1; height: 14; color: PaletteCartes.stroke }

    Rectangle {
        id: capsule
        width: rangee.implicitWidth + 12
        height: rangee.implicitHeight + 8
        radius: height / 2
        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.88)
        border.width: 1
        border.color: PaletteCartes.stroke
        Accessible.role: Accessible.Grouping
        Accessible.name: OutilsCartes.texte("Zoom du canvas")
        // The pointer entering keeps the dial 1.6 s more; leaving does nothing.
        HoverHandler { onHoveredChanged: if (hovered) cadran.reveiller() }
        Row {
            id: rangee
            anchors.centerIn: parent
            spacing: 2
            Bouton {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "dezoomer"
                symbole: "minus"; aide: OutilsCartes.texte("Dézoomer")
                onActive: cadran.zoomer(1 / 1.15)
            }
            Item {
                objectName: "revenirA100"
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 20
                Text {
                    objectName: "lectureZoom"
                    anchors.centerIn: parent
                    text: cadran.lecture
                    color: PaletteCartes.textDim
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
                ToolTip.visible: zoneLecture.containsMouse
                ToolTip.delay: 600
                ToolTip.text: OutilsCartes.texte("Revenir à 100 %")
                ZoneBouton {
                    id: zoneLecture
                    anchors.fill: parent
                    hoverEnabled: true
                    Accessible.name: cadran.libelleLecture
                    onActionne: cadran.revenirA100()
                }
            }
            Bouton {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "zoomer"
                symbole: "plus"; aide: OutilsCartes.texte("Zoomer")
                onActive: cadran.zoomer(1.15)
            }
            Regle { anchors.verticalCenter: parent.verticalCenter }
            Bouton {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "recadrer"
                symbole: "arrow.up.left.and.arrow.down.right"; aide: OutilsCartes.texte("Recadrer sur la scène")
                onActive: cadran.recadrer()
            }
            Regle { anchors.verticalCenter: parent.verticalCenter }
            Bouton {
                anchors.verticalCenter: parent.verticalCenter
                symbole: "square.3.layers.3d.top.filled"
                aide: OutilsCartes.texte("Sauver cette scène en recette — relançable à la demande")
                onActive: cadran.sauverRecette()
            }
        }
    }
}
