import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A capsule button of the review's header: a symbol and a title.
Item {
    id: pilule
    property string titre
    property string symbole
    property string aide
    property color teinte: PaletteCartes.textMuted
    property color contour: PaletteCartes.stroke
    signal action()
    implicitWidth: rangee.implicitWidth + 16
    implicitHeight: rangee.implicitHeight + 6


    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: PaletteCartes.cardFillHi
        border.width: 1
        border.color: pilule.contour
    }
    Row {
        id: rangee
        anchors.centerIn: parent
        spacing: 4
        Symbole { nom: pilule.symbole; taille: 9; font.bold: true; color: pilule.teinte; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "titrePilule"
            text: pilule.titre
            font.pointSize: PaletteCartes.pt(10.5)
            font.weight: Font.DemiBold
            color: pilule.teinte
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    HoverHandler { id: survol }
    ZoneBouton {
        anchors.fill: parent
        rayonAnneau: height / 2
        Accessible.name: pilule.titre
        Accessible.description: pilule.aide
        onActionne: pilule.action()
    }
    ToolTip.visible: survol.hovered && pilule.aide !== ""
    ToolTip.text: pilule.aide
    ToolTip.delay: 600
}
