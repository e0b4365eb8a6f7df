import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The live summaries page: whether each agent is titled, and how often. Both are read once, as
// the page is built; a choice is stored at once and counts from the next summary pass.
Column {
    id: page
    property QtObject navigation
    spacing: 18

    ModeleResumes { id: modele }

    BasculeReglage {
        titre: OutilsCartes.texte("Titrer ce que fait chaque agent")
        detail: OutilsCartes.texte("Un titre et un résumé au dos de chaque fenêtre et dans la Volière. Local d'abord (modèle sur l'appareil), cerveau en repli, déterministe sinon.")
        valeur: modele.actifs
        onBascule: (v) => modele.actifs = v
    }

    Column {
        width: page.width
        spacing: 8
        Text {
            text: OutilsCartes.texte("CADENCE")
            font.pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
            color: PaletteCartes.textFaint
        }
        // Off, the choice stays shown but cannot change.
        Column {
            objectName: "cadences"
            enabled: modele.actifs
            Repeater {
                model: modele.choix
                delegate: RadioButton {
                    id: radio
                    required property var modelData
                    objectName: "cadence." + modelData.valeur
                    AnneauFocus { rayon: 4 }
                    text: modelData.libelle
                    checked: modele.cadence === modelData.valeur
                    opacity: enabled ? 1 : 0.5
                    indicator: Rectangle {
                        x: radio.leftPadding
                        y: radio.topPadding + (radio.availableHeight - height) / 2
                        implicitWidth: 14
                        implicitHeight: 14
                        radius: 7
                        color: "transparent"
                        border.width: 1
                        border.color: radio.checked ? PaletteCartes.orchestrator : PaletteCartes.textDim
                        Rectangle {
                            anchors.centerIn: parent
                            width: 8
                            height: 8
                            radius: 4
                            color: PaletteCartes.orchestrator
                            visible: radio.checked
                        }
                    }
                    contentItem: Text {
                        leftPadding: radio.indicator.width + radio.spacing
                        text: radio.text
                        font.pixelSize: 12
                        color: PaletteCartes.textPrimary
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        modele.choisir(modelData.valeur)
                        // The shown choice stays the model's.
                        checked = Qt.binding(() => modele.cadence === modelData.valeur)
                    }
                }
            }
        }
        Text {
            width: parent.width
            text: OutilsCartes.texte("« Économe » se retient trois fois plus (utile quand la cascade consomme un quota) ; « Vive » rafraîchit deux fois plus souvent, planchers garantis.")
            font.pixelSize: 10
            color: PaletteCartes.textDim
            wrapMode: Text.Wrap
        }
    }
}
