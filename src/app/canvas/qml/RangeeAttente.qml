import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Canvas

// The compact row of one waiting item (the aviary lists them): its badge, title and kind,
// and a dot when it asks for a decision. It only tells where to look.
Item {
    id: rangee
    property var surface: ({})
    property real zenT: PaletteCartes.zenT
    readonly property var forme: OutilsCanvas.rangeeAttente(surface, zenT)
    implicitHeight: 42
    implicitWidth: 260

    Accessible.role: Accessible.StaticText
    Accessible.name: forme.libelleAcces

    Row {
        x: 14
        width: parent.width - 28
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Rectangle {
            width: 26; height: 26; radius: 13
            color: Qt.rgba(rangee.forme.teinte.r, rangee.forme.teinte.g, rangee.forme.teinte.b, 0.18)
            anchors.verticalCenter: parent.verticalCenter
            Text {
                anchors.centerIn: parent
                text: rangee.forme.symbole
                font.family: OutilsCartes.familleSymboles
                font.pixelSize: 10
                font.weight: Font.Bold
                color: rangee.forme.teinte
            }
        }
        Column {
            spacing: 1
            anchors.verticalCenter: parent.verticalCenter
            // At least 6 points before the decision dot.
            width: parent.width - 26 - 10 - (rangee.forme.point ? 7 + 6 : 0)
            Text {
                objectName: "titreAttente"
                width: parent.width
                text: rangee.surface.titre || ""
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: PaletteCartes.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "tagAttente"
                text: rangee.forme.tag
                font.pixelSize: 9
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                color: Qt.rgba(rangee.forme.teinte.r, rangee.forme.teinte.g, rangee.forme.teinte.b, 0.85)
            }
        }
    }
    Rectangle {
        visible: rangee.forme.point
        width: 7; height: 7; radius: 3.5
        color: PaletteCartes.warn
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
    }
    HoverHandler { id: survol }
    ToolTip.visible: survol.hovered
    ToolTip.text: forme.aide
    ToolTip.delay: 600
}
