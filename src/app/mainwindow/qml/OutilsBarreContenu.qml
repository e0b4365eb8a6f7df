import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The tools capsule's content: the guide button, then the settings button.
Row {
    id: contenu
    required property QtObject surface
    required property QtObject guide
    spacing: 2
    BoutonGuide { surface: contenu.surface; guide: contenu.guide; bare: true; compact: false; entree: "boutonOutils"
                  anchors.verticalCenter: parent.verticalCenter }
    Rectangle { width: 1; height: 16; color: PaletteCartes.stroke; anchors.verticalCenter: parent.verticalCenter }
    Item {
        objectName: "boutonReglages"
        width: 26
        height: 26
        anchors.verticalCenter: parent.verticalCenter
        Symbole {
            anchors.centerIn: parent
            nom: "gearshape"
            taille: 12
            color: PaletteCartes.textDim
        }
        ZoneBouton {
            id: zoneReglages
            anchors.fill: parent
            hoverEnabled: true
            rayonAnneau: height / 2
            Accessible.name: OutilsCartes.texte("Réglages")
            // The window opens on the page it shows.
            onActionne: FenetreReglages.presenter("")
        }
        ToolTip.visible: zoneReglages.containsMouse
        ToolTip.delay: 600
        ToolTip.text: contenu.surface.touches(OutilsCartes.texte("Réglages (⌘,)"))
    }
}
