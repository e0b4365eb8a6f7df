import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The guide's button: it always opens (Ctrl+/ is the toggle).
Item {
    id: bouton
    required property QtObject surface
    required property QtObject guide
    property bool bare: true
    property bool compact: false
    property string entree: "boutonOutils"
    objectName: "boutonGuide." + entree
    implicitWidth: compact ? 22 : (bare ? 30 : 34)
    implicitHeight: implicitWidth

    Rectangle {
        anchors.fill: parent
        visible: !bouton.compact && !bouton.bare
        radius: width / 2
        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.85)
        border.color: PaletteCartes.stroke
    }
    Symbole {
        anchors.centerIn: parent
        nom: "questionmark.circle"
        taille: bouton.compact ? 11.5 : 13
        font.weight: bouton.compact ? Font.Normal : Font.DemiBold
        color: bouton.guide.ouvert ? PaletteCartes.orchestrator : PaletteCartes.textDim
    }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        hoverEnabled: true
        rayonAnneau: height / 2
        Accessible.name: OutilsCartes.texte("Guide Harlune")
        onActionne: bouton.guide.ouvrirDepuis(bouton.entree)
    }
    ToolTip.visible: zone.containsMouse
    ToolTip.delay: 600
    ToolTip.text: bouton.surface.touches(OutilsCartes.texte("Guide Harlune (⌘/)"))
}
