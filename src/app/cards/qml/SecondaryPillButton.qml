import QtQuick
import Wexmoor.Cartes

// The outlined pill: a title on a faint capsule with a hairline; the whole capsule is the
// click area.
Rectangle {
    id: pilule
    property string title: ""
    property real zenT: PaletteCartes.zenT
    signal action()

    implicitWidth: titre.implicitWidth + 24
    implicitHeight: titre.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: PaletteCartes.zen ? Qt.rgba(0, 0, 0, 0.05) : Qt.rgba(1, 1, 1, 0.08)
    border.width: 1
    border.color: PaletteCartes.stroke


    Text {
        id: titre
        anchors.centerIn: parent
        text: pilule.title
        font.pixelSize: 12
        font.weight: Font.Medium
        color: PaletteCartes.textDim
    }
    ZoneBouton {
        anchors.fill: parent
        rayonAnneau: pilule.radius
        Accessible.name: pilule.title
        onActionne: pilule.action()
    }
}
