import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// Zen mode's chip: shows or hides the crew cards (Ctrl+E does the same).
Rectangle {
    id: chip
    required property QtObject app
    required property QtObject surface
    readonly property bool visibles: app.apparence.zenRevealAll
    objectName: "zenChip"
    width: rangee.implicitWidth + 24
    height: 34
    radius: 17
    color: PaletteCartes.cardFill
    border.color: PaletteCartes.stroke
    Ombre {
        objectName: "ombreZenChip"
        z: -1
        sansCentre: true
        couleur: Qt.rgba(0, 0, 0, 0.06)
        flou: 8
        coins: chip.radius
        decalageY: 3
    }

    Row {
        id: rangee
        anchors.centerIn: parent
        spacing: 7
        Rectangle {
            width: touche.implicitWidth + 10
            height: touche.implicitHeight + 3
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.05)
            border.color: PaletteCartes.stroke
            anchors.verticalCenter: parent.verticalCenter
            Text {
                id: touche
                objectName: "toucheZenChip"
                anchors.centerIn: parent
                text: chip.surface.touches("⌘E")
                font.pixelSize: 10
                font.weight: Font.ExtraBold
                color: PaletteCartes.textFaint
            }
        }
        Symbole {
            nom: chip.visibles ? "eye" : "eye.slash"
            taille: 10
            color: PaletteCartes.textDim
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: OutilsCartes.texte(chip.visibles ? "agents visibles" : "agents masqués")
            font.pixelSize: 11
            font.weight: Font.Medium
            color: PaletteCartes.textDim
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        hoverEnabled: true
        rayonAnneau: height / 2
        Accessible.name: OutilsCartes.texte(chip.visibles ? "Masquer les cartes" : "Afficher les cartes")
        onActionne: chip.app.apparence.toggleZenRevealAll()
    }
    ToolTip.visible: zone.containsMouse
    ToolTip.delay: 600
    ToolTip.text: OutilsCartes.texte("Afficher / masquer les cartes")
}
