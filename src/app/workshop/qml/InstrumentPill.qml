import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// The live instrument's status: a dot and a few words, and a sentence on hover.
Rectangle {
    id: pastille
    property var etat: ({ couleur: "ok", libelle: "", aide: "" })
    property real zenT: PaletteCartes.zenT
    readonly property color teinte: PaletteCartes[etat.couleur]

    objectName: "pastilleInstrument"
    implicitWidth: rangee.implicitWidth + 12
    implicitHeight: rangee.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(teinte.r, teinte.g, teinte.b, 0.12)
    border.width: 0.5
    border.color: Qt.rgba(teinte.r, teinte.g, teinte.b, 0.35)

    Row {
        id: rangee
        x: 6
        y: 2
        spacing: 3
        Rectangle { width: 5; height: 5; radius: 2.5; color: pastille.teinte; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "libellePastille"
            text: pastille.etat.libelle
            font.pixelSize: 10
            font.weight: Font.Medium
            color: PaletteCartes.textMuted
        }
    }
    HoverHandler { id: survol }
    ToolTip.visible: survol.hovered
    ToolTip.text: etat.aide
}
