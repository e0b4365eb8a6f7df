import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A footer button of the mission cards: its label over the outline of a capsule.
Item {
    id: bouton
    property string texte
    property color couleur: PaletteCartes.ok
    property real opaciteContour: 0.5
    property color couleurContour: Qt.rgba(couleur.r, couleur.g, couleur.b, opaciteContour)
    property string infobulle
    signal active()
    implicitWidth: libelle.implicitWidth + 18
    implicitHeight: libelle.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: bouton.couleurContour
    }
    Text {
        id: libelle
        objectName: "libelleCapsule"
        anchors.centerIn: parent
        text: bouton.texte
        color: bouton.couleur
        font.pointSize: PaletteCartes.pt(10)
        font.weight: Font.DemiBold
    }
    HoverHandler { id: survol }
    ToolTip.visible: infobulle !== "" && survol.hovered
    ToolTip.text: infobulle
    ZoneBouton {
        anchors.fill: parent
        rayonAnneau: height / 2
        Accessible.name: bouton.texte
        Accessible.description: bouton.infobulle
        onActionne: bouton.active()
    }
}
