import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The language page: the interface language, applied at once without a restart.
Column {
    id: page
    objectName: "pageLangue"
    property QtObject navigation
    spacing: 10

    ModeleLangue { id: modele }

    Repeater {
        model: modele.choix
        delegate: RadioButton {
            required property var modelData
            objectName: "langue." + modelData.valeur
            AnneauFocus { rayon: 4 }
            checked: modele.langue === modelData.valeur
            text: modelData.libelle
            palette.windowText: PaletteCartes.textPrimary
            palette.text: PaletteCartes.orchestrator
            onClicked: {
                modele.choisir(modelData.valeur)
                checked = Qt.binding(function () { return modele.langue === modelData.valeur })
            }
        }
    }
    Text {
        width: page.width
        wrapMode: Text.Wrap
        text: OutilsCartes.texte("Le changement s'applique tout de suite — sans relancer l'application.")
        color: PaletteCartes.textDim
        font.pixelSize: 10
    }
}
